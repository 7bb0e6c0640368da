// Rewriting one part of a runtime initialization file: the global lines or
// a named section are replaced by new key lines (or removed when there are
// none), the rest of the file kept as it is. Pure text work; the file is
// written in ANSI with CR LF line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runcore {

// `section` null: the global lines. `lines`: "key=value" each.
std::string rewritten_initialization_file(std::string_view file, const std::optional<std::string>& section,
                                          const std::vector<std::string>& lines);

}  // namespace runcore
