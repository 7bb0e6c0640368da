// The user's locale as the process's environment names it.
#pragma once

#include <string>

namespace platform::os {

// The language part of the locale that messages are shown in: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, up to its first
// '_', '.' or '@' ("ja" for "ja_JP.UTF-8"); "" for none or the "C" and
// "POSIX" locales, which are English.
std::string user_language();

}  // namespace platform::os
