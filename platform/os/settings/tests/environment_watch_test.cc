// The environment watch against the C library's own ways of changing the
// environment: each is seen once, and nothing is seen while nothing changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/settings/environment_watch.h"
#include "testing/scoped_env.h"

namespace platform::os {
namespace {

TEST(EnvironmentWatchTest, SeesEveryChangeOnceAndNothingElse) {
  testing_support::ScopedEnv clean_a("COBPLAT_WATCH_TEST_A", nullptr), clean_b("COBPLAT_WATCH_TEST_B", nullptr);
  EnvironmentWatch watch;
  EXPECT_TRUE(watch.changed());
  EXPECT_FALSE(watch.changed());
  std::string put = "COBPLAT_WATCH_TEST_B=put";
  struct Step {
    const char* what;
    void (*change)(std::string*);
  } steps[] = {
      {"a new variable", [](std::string*) { setenv("COBPLAT_WATCH_TEST_A", "1", 1); }},
      {"a new value", [](std::string*) { setenv("COBPLAT_WATCH_TEST_A", "2", 1); }},
      // The C library takes the string it made for this value again.
      {"the earlier value again", [](std::string*) { setenv("COBPLAT_WATCH_TEST_A", "1", 1); }},
      {"a second variable", [](std::string*) { setenv("COBPLAT_WATCH_TEST_B", "1", 1); }},
      {"the first removed", [](std::string*) { unsetenv("COBPLAT_WATCH_TEST_A"); }},
      {"a string put", [](std::string* text) { putenv(text->data()); }},
      {"the last removed", [](std::string*) { unsetenv("COBPLAT_WATCH_TEST_B"); }},
  };
  for (const Step& step : steps) {
    step.change(&put);
    EXPECT_TRUE(watch.changed()) << step.what;
    EXPECT_FALSE(watch.changed()) << step.what;
  }
  setenv("COBPLAT_WATCH_TEST_A", "1", 0);
  EXPECT_TRUE(watch.changed());
  setenv("COBPLAT_WATCH_TEST_A", "other", 0);  // not overwritten: nothing changes
  EXPECT_FALSE(watch.changed());
}

}  // namespace
}  // namespace platform::os
