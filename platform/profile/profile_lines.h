// The line grammar of a profile file as the profile document reads it: blanks
// (space, tab), ";" comments, "[name]" headers and "key=value" lines. Pure
// text work on UTF-16 lines.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/settings/setting_text.h"

namespace platform::profile {

using platform::os::same_name;
using platform::os::trim_blanks;

// A value between two double quotation marks or two apostrophes (at least
// two characters) without them; any other value as it is.
std::u16string_view without_quotes(std::u16string_view value);

enum class LineKind { kVerbatim, kHeader, kKey };

struct ProfileLine {
  LineKind kind = LineKind::kVerbatim;
  std::u16string_view name;   // header: the section's name; key line: the key
  std::u16string_view value;  // key line: the value
};

// A comment, or a line that is neither header nor key line, is verbatim.
ProfileLine classify_line(std::u16string_view line);

}  // namespace platform::profile
