// The kinds of paths the preview's command line carries and how relative
// ones are made absolute. "\" and "/" both separate.
#pragma once

#include <string>
#include <string_view>

namespace printpreview {

enum class PathKind {
  kAbsolute = 1,   // begins with a separator or a drive
  kRelative = 2,   // relative, with a separator
  kBareName = 3,   // no separator at all
  kNetwork = 4,    // begins with two separators
};

PathKind path_kind(std::string_view path);

// A work folder path: a relative one with a separator is taken in the first
// folder that "ZELDTMP" lists (";" between folders), else in the current
// folder; the result is in native form.
std::string resolve_in_zeldtmp(std::string_view path);

// A file named relative to `folder` (kinds 2 and 3), in native form.
std::string resolve_in_folder(std::string_view folder, std::string_view path);

}  // namespace printpreview
