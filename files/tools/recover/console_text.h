// Texts written to the console in the user's code set (the locale's:
// Shift-JIS only in a Shift-JIS locale). A text that the code set cannot
// hold goes out as it came, rather than being lost.
#pragma once

#include <string>
#include <string_view>

namespace filerecover {

std::string utf8_for_console(std::string_view text);
// A text in the ANSI code page, as the utility's texts are.
std::string ansi_for_console(std::string_view text);

}  // namespace filerecover
