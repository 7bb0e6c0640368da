// Paths of the copy, delete and move commands: split into the folder part
// (up to and including the last "/" or "\") and the name part, joined back
// with a "/" where the folder does not already end in a separator. A path
// holds at most kMaxPathLength characters, as the commands' path areas do.
#pragma once

#include <string>
#include <string_view>

namespace filetoolwin {

inline constexpr size_t kMaxPathLength = 1040;

struct SplitPath {
  std::string folder;  // empty, or ending with its separator
  std::string name;
};

SplitPath split_path(std::string_view path);
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace filetoolwin
