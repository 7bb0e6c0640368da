// The generator's option file, as far as the launcher reads it: the class
// path that its "Option ClassPath" line gives, or the value of a
// "-classpath " option among its "Option CommandOptions".
//
// The file is read line by line (any length; "\r\n" and "\n" end a line).
// "#" in the first column makes a comment; a line whose last character
// other than blanks is "\" goes on in the next line, the "\" becoming a
// blank; a line still going on when the file ends is dropped. Keywords are
// matched by their leading characters, case sensitive, and a later line
// replaces what an earlier one gave.
#pragma once

#include <string>
#include <string_view>

#include "objects/javaclassgen/lead_bytes.h"

namespace javaclassgen {

// Blanks between the words of an option file: spaces and tabs.
bool is_option_blank(char c);

// The option text the file gives: the last ClassPath value, or the last
// class path of a CommandOptions line that holds one; empty when the file
// gives none.
std::string option_file_class_path(std::string_view contents, LeadByteTest lead_byte);

// The value of the last "-classpath " option in the options text: outside
// double quotes, at the start or after a blank; blanks after it skipped, the
// value in double quotes (up to the next one) or up to the next blank, at
// most to the end of the text. Empty when no option has a value.
std::string class_path_option(std::string_view options, LeadByteTest lead_byte);

}  // namespace javaclassgen
