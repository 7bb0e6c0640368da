// A child started without waiting: running while it sleeps, then its exit
// code once it ends; arguments with blanks and quotes arrive whole; a
// program that does not exist is not started.
#include <gtest/gtest.h>

#include "platform/os/processes/child_process.h"

namespace platform::os {
namespace {

TEST(ChildWait, RunningThenEndedWithItsExitCode) {
  const std::optional<int> child =
      start_detached("/bin/sh", {"-c", "sleep 0.3; [ \"$1\" = 'a \"b\" c' ] && exit 3; exit 4", "sh", "a \"b\" c"});
  ASSERT_TRUE(child.has_value());
  int code = -1;
  EXPECT_EQ(wait_for_child(*child, 0, &code), ChildState::kRunning);
  ChildState state = ChildState::kRunning;
  for (int i = 0; i < 500 && state == ChildState::kRunning; ++i) state = wait_for_child(*child, 100, &code);
  EXPECT_EQ(state, ChildState::kEnded);
  EXPECT_EQ(code, 3);
  // Reaped: waiting again fails.
  EXPECT_EQ(wait_for_child(*child, 0, &code), ChildState::kFailed);
  EXPECT_FALSE(start_detached("/no/such/program", {}).has_value());
}

}  // namespace
}  // namespace platform::os
