// A program's numbers and letters keep the run-time's rules once a window
// is on the desktop: the toolkit takes the user's locale from the
// environment when it starts, which in a German session writes and reads
// "0,5" for 0.5 and in a Turkish one makes "file" upper case "FiLE"; the
// toolkit's own dialogs still speak the user's language.
#include <gtest/gtest.h>

#include <string>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "testing/user_locales.h"
#include "testing/xvfb_display.h"

namespace {

TEST(ToolkitLocale, NumbersAndLettersKeepTheRuntimesRulesUnderTheUsersLocale) {
  SKIP_WITHOUT_XVFB(display);
  testing_support::TempDir locales;
  for (const char* name : {"de_DE", "tr_TR"}) {
    if (!testing_support::make_utf8_locale(locales, name)) GTEST_SKIP() << "localedef cannot make " << name;
  }
  const std::string program = testing_support::built(LOCALE_PROGRAM_FILE);
  for (const char* user : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
    SCOPED_TRACE(user);
    const std::string said = testing_support::command_output(
        "env -u LC_ALL -u LC_NUMERIC -u LC_CTYPE -u LC_MESSAGES ASAN_OPTIONS=detect_leaks=0 COBPLAT_CONSOLE=SCREEN "
        "DISPLAY=" + display->name() + " LOCPATH=" + locales.path().string() + " LANG=" + user + " " + program +
        " </dev/null 2>/dev/null");
    EXPECT_EQ(said, "0.5 1.5 I " + std::string(user) + "\n");
  }
}

}  // namespace
