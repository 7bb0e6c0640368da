// GetCountryCode: the user's locale decides, once per process (each case
// runs in a fresh child so that the first reading is its own).
#include <gtest/gtest.h>

#include <cstdlib>

#include "files/tools/filetools.h"

namespace {

void expect_country(const char* language, int32_t code) {
  EXPECT_EXIT(
      {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", language, 1);
        int32_t first = GetCountryCode();
        setenv("LANG", "de_DE.UTF-8", 1);
        std::exit(first == code && GetCountryCode() == code ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << language;
}

TEST(CountryCode, JapaneseLocaleGives81ElseOne) {
  // Each child starts the program afresh: a forked one would inherit the
  // country this process has read already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  expect_country("ja_JP.UTF-8", 81);
  expect_country("ja", 81);
  expect_country("en_US.UTF-8", 1);
  expect_country("C", 1);
}

}  // namespace
