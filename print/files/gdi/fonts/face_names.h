// The value of "@PrinterFontName": the faces of the first and the second
// typeface family a user names for GDI print files.
#pragma once

#include <string>
#include <string_view>

namespace printfiles {

// A value in outer parentheses is read between them (inner parentheses are
// characters of the names); a comma ends the first name, the rest is the
// second. False for a value whose parentheses do not balance, or with text
// after the closing one.
bool split_face_names(std::string_view value, std::string& first, std::string& second);

}  // namespace printfiles
