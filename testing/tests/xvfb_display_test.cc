// A test program's desktop server ends with the program, however the
// program ends. Each case forks a child that starts the display, tells the
// server's process and then ends its own way; this process is the
// subreaper of whatever the child leaves, so the watcher that outlives the
// child becomes ours to wait for, and the server is gone once the watcher
// has ended (the watcher ends only after the server has).
#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/xvfb_display.h"

namespace {

using testing_support::XvfbDisplay;

enum class Ending { kReturnFromMain, kExit, kAbort, kKilled };

// The processes a child process started, from the kernel's list.
std::string children_of(pid_t pid) {
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::string children;
  std::getline(list, children);
  return children;
}

bool process_exists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

class DisplayEnds : public ::testing::TestWithParam<Ending> {
 protected:
  static void SetUpTestSuite() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
};

TEST_P(DisplayEnds, WithTheProgramThatStartedIt) {
  if (!XvfbDisplay::tools_installed()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    XvfbDisplay* display = XvfbDisplay::shared();
    // The watcher is this process's only child; the server is its own.
    std::string watcher = display == nullptr ? "" : children_of(getpid());
    std::string line = watcher + "\n";
    if (write(report[1], line.data(), line.size()) < 0) _exit(2);
    close(report[1]);
    switch (GetParam()) {
      case Ending::kReturnFromMain: std::exit(0);  // what returning from main does
      case Ending::kExit: std::exit(3);
      case Ending::kAbort: std::abort();
      case Ending::kKilled: raise(SIGKILL);
    }
    _exit(4);
  }
  close(report[1]);
  std::string line;
  char c;
  while (read(report[0], &c, 1) == 1 && c != '\n') line += c;
  close(report[0]);
  ASSERT_FALSE(line.empty()) << "the display did not start";
  pid_t watcher = std::stoi(line);

  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  std::string server = children_of(watcher);
  // The watcher has noticed the program's end and stopped the server.
  int status = 0;
  ASSERT_EQ(waitpid(watcher, &status, 0), watcher);
  EXPECT_TRUE(WIFEXITED(status));
  if (!server.empty()) {
    EXPECT_FALSE(process_exists(std::stoi(server)));
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, DisplayEnds,
                         ::testing::Values(Ending::kReturnFromMain, Ending::kExit, Ending::kAbort, Ending::kKilled));

}  // namespace
