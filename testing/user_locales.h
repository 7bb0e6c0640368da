// Users' locales for tests, made with localedef into a folder of the test's
// own (LOCPATH names it), so that no system locale needs installing.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace testing_support {

// Makes "<name>.UTF-8" (such as "de_DE") in `folder`; false when localedef
// or the locale's sources (the locales package) are missing.
inline bool make_utf8_locale(const TempDir& folder, const std::string& name) {
  return command_output("localedef -i " + name + " -f UTF-8 " + folder.file(name + ".UTF-8") +
                        " >/dev/null 2>&1 && echo made") == "made\n";
}

// What the run-time's code gets from the C library for numbers and
// letters: 0.5 written, "1.5" read, 'i' made upper case, as
// "<written> <read> <upper case>" ("0.5 1.5 I" under its own rules).
inline std::string numbers_and_letters() {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %g %c", 0.5, std::strtod("1.5", nullptr), std::toupper('i'));
  return text;
}

}  // namespace testing_support
