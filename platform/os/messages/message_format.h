// The system's message formatter: a message text with numbered inserts
// "%1" to "%99" (optionally followed by a printf form in "!...!", of which
// only the string forms are meaningful here), and the escapes "%n" (a line
// end, CR LF), "%r" (CR), "%t" (tab), "%0" (end of the text, no line end)
// and "%" before any other character (that character).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::os {

// Nothing when the text names an insert that is not in the list, or the
// result would be longer than `max_units`.
std::optional<std::u16string> format_message(std::u16string_view text, std::span<const std::u16string> inserts,
                                             size_t max_units);

}  // namespace platform::os
