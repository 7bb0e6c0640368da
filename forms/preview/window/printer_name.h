// The printer's name from the printer information file, for the title of
// the main window.
#pragma once

#include <string>

namespace printpreview {

// The text after "PRTID" on the last line that holds it (lines beginning
// with "*" are comments), up to a following "*", blanks trimmed and a
// double quote at either end removed; empty when there is none or the file
// cannot be read. The file's bytes are in the ANSI code page.
std::u16string printer_name(const std::string& printer_info_file);

}  // namespace printpreview
