// Names between the ANSI code page and UTF-8, as the debugging aids show them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runchecks {

// Nothing when the text is not valid in the ANSI code page.
std::optional<std::string> ansi_to_utf8(std::string_view text);

// The longest prefix of a UTF-8 text within `limit` bytes that ends on a
// character boundary.
std::string_view utf8_cut(std::string_view text, size_t limit);

}  // namespace runchecks
