// Programs whose window a person closes on the desktop end with their own
// exit code: the presenter's thread is stopped before the process's exit
// handlers run, however the program ends (exit, return from main, the
// runtime's process end), so the toolkit never works on while the process
// takes its libraries down. Each kind of window is closed twenty times: a
// thread still busy with the closed window was seen in one run of three.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "testing/xvfb_display.h"

extern char** environ;

namespace {

using testing_support::XvfbDisplay;

constexpr int kRuns = 20;
constexpr const char* kEnds[] = {"exit", "return", "exit_process"};

struct WindowKind {
  const char* kind;
  const char* title;
};

class ClosingTest : public testing::TestWithParam<WindowKind> {
 protected:
  testing_support::ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
  testing_support::ScopedEnv no_answer_{"COBPLAT_MSGBOX_ANSWER", nullptr};
  testing_support::ScopedEnv no_answers_{"COBPLAT_MSGBOX_ANSWERS", nullptr};
  // The toolkit's caches would be the child's leaks at its end.
  testing_support::ScopedEnv no_leak_check_{"ASAN_OPTIONS", "detect_leaks=0"};
};

TEST_P(ClosingTest, TheProgramEndsWithItsOwnCodeAfterItsWindowIsClosed) {
  SKIP_WITHOUT_XVFB(display);
  const WindowKind& kind = GetParam();
  testing_support::TempDir dir;
  std::string program = testing_support::built(CLOSING_PROGRAM_FILE);
  std::string errors = dir.file("stderr");
  for (int run = 0; run < kRuns; ++run) {
    const char* end = kEnds[run % 3];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* arguments[] = {program.data(), const_cast<char*>(kind.kind), const_cast<char*>(end), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string window = display->window_named(kind.title);
    EXPECT_FALSE(window.empty()) << kind.kind << " run " << run;
    // A child that shows nothing is ended rather than waited for.
    if (window.empty() || !testing_support::send_close_request(display->name(), window)) kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Under the sanitizers a fault is reported on standard error while
    // the ending thread may still end the process with its own code.
    std::string said = testing_support::read_file(errors);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7 && said.find("Sanitizer") == std::string::npos)
        << kind.kind << " ended by " << end << " in run " << run << ": status " << status << "\n" << said;
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, ClosingTest,
                         testing::Values(WindowKind{"window", "Closing window"},
                                         WindowKind{"dialog", "Closing dialog"},
                                         WindowKind{"box", "Closing box"}),
                         [](const testing::TestParamInfo<WindowKind>& info) { return std::string(info.param.kind); });

}  // namespace
