// The user's locale as the process's environment names it.
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

// The language part of the locale that messages are shown in: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, up to its first
// '_', '.' or '@' ("ja" for "ja_JP.UTF-8"); "" for none or the "C" and
// "POSIX" locales, which are English.
std::string user_language();

// The code set of the user's text (command-line arguments, files, the
// terminal) as iconv names it: the code set of the locale that LC_ALL,
// LC_CTYPE and LANG name when it is installed, else the code set part of
// that name ("EUC-JP" for "ja_JP.EUC-JP"); "UTF-8" when the name has none
// and for the "C" and "POSIX" locales, whose ASCII is a part of UTF-8 and
// where Linux file names beyond ASCII are UTF-8 all the same.
std::string user_code_set();

// Text that the process writes for the user to read (on a terminal, the
// standard streams) in the user's code set, from UTF-8 or from the ANSI
// code page. A character the user's code set lacks becomes its nearest
// form or '?'; a text that is not valid in its own code comes out as it
// went in.
std::string user_text_from_utf8(std::string_view text);
std::string user_text_from_ansi(std::string_view text);

}  // namespace platform::os
