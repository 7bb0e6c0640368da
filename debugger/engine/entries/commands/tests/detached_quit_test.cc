// The end of an attached session: with the attach's detach flag the
// process runs on untraced, without it the quit ends the process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "debugger/engine/tests/session_fixture.h"

namespace debugengine::testing {
namespace {

std::string tracer_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("TracerPid:", 0) == 0) return line.substr(10);
  return "gone";
}

class DetachedQuit : public SessionTest {};

TEST_F(DetachedQuit, TheDetachFlagLetsTheProcessRunOnAndItsAbsenceEndsIt) {
  for (uint16_t detach : {1, 0}) {
    SCOPED_TRACE(detach);
    const pid_t child = spinning(ENGINE_SPINNING_THREADS);
    ASSERT_GT(child, 0);
    ASSERT_EQ(attach(static_cast<uint32_t>(child), detach), 0);
    const subcmd_block quit_block{"QUIT", kBlockForm, 1, {{0, 0}}};
    ERR* err = nullptr;
    ASSERT_EQ(DBQ_QUIT(session_, &quit_block, &err, 1), 0);
    session_ = nullptr;
    if (detach != 0) {
      EXPECT_EQ(tracer_of(child), "\t0");
      ASSERT_EQ(kill(child, 0), 0);
      kill(-child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      // Ended from inside, and its end collected by the tracer.
      EXPECT_EQ(tracer_of(child), "gone");
    }
  }
}

}  // namespace
}  // namespace debugengine::testing
