// Formatting with a UTF-16 format, printf's rules: flags, width, precision
// and the lengths h, l, ll and z; %s takes a UTF-16 text, %hs a byte text
// (UTF-8), %c a UTF-16 unit, the number forms as printf has them.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace faultreport {

std::u16string format_wide_list(const char16_t* format, va_list arguments);
std::u16string format_wide(const char16_t* format, ...);

// Formats into `target` (`capacity` units, the NUL included) and never
// beyond: the number of units written, or -1 when the text was cut.
int format_bounded(char16_t* target, size_t capacity, const char16_t* format, ...);

}  // namespace faultreport
