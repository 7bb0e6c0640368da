// Texts of the callers are in the ANSI code page; the platform's windows
// take UTF-16.
#pragma once

#include <string>

namespace printplatform {

// A null text is empty; bytes the code page does not know become U+FFFD.
std::u16string from_ansi(const char* text);

}  // namespace printplatform
