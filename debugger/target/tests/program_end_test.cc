// dbqrquit ends the program from inside: exit(0) runs its atexit handlers;
// a static program gets SIGTERM; one that outlives the wait is let go.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "debugger/target/tests/live_support.h"

using namespace dbgtarget_test;

namespace {

bool process_gone(uint32_t process_id) { return kill(static_cast<pid_t>(process_id), 0) != 0 && errno == ESRCH; }

// A line of /proc/<pid>/status.
std::string status_line(uint32_t process_id, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(process_id) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return line;
  return "";
}

// The exit runs on the first thread, which then waits as a zombie for
// the others; those that stopped meanwhile must be let go again, or the
// quit waits for ever for a stop the zombie never makes. The race is
// narrow: the quit is tried on several runs.
TEST(ProgramEnd, AQuitWhileThreadsArriveEndsTheProgram) {
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    dbginf* info = nullptr;
    int32_t detail = 0;
    ASSERT_EQ(dbqrexec(debuggee().c_str(), "threads", 0, nullptr, nullptr, &info, &detail), 0);
    do {
      ASSERT_EQ(dbqrcont(info, 0, 0, &detail), 0);
    } while (info->brk.type != kEventThreadCreated);
    const uint32_t process_id = info->process_id;
    EXPECT_EQ(dbqrquit(info, &detail), 0);
    EXPECT_TRUE(process_gone(process_id)) << status_line(process_id, "State:") << " detail " << detail;
  }
}

TEST(ProgramEnd, ExitRunsTheAtexitHandlersOfTheProgram) {
  const std::string file = own_temporary("atexit_done");
  std::remove(file.c_str());
  dbginf* info = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(dbqrexec(debuggee().c_str(), ("atexit " + file).c_str(), 0, nullptr, nullptr, &info, &detail), 0);
  addrinf where{};
  where.addrs = debuggee_symbol("hit_me");
  ASSERT_EQ(dbqrsbrk(info, 0, &where, &detail), 0);
  ASSERT_EQ(dbqrcont(info, 0, 0, &detail), 0);
  ASSERT_EQ(info->brk.type, kEventBreakpoint);
  const uint32_t process_id = info->process_id;
  uint64_t exit_address = 0;
  ASSERT_EQ(dbqrfadr(info, "libc.so.6", "ExitProcess", &exit_address), 0);
  EXPECT_EQ(dbqrquit(info, &detail), 0) << detail;
  EXPECT_TRUE(process_gone(process_id)) << detail;
  EXPECT_EQ(access(file.c_str(), F_OK), 0);
  std::remove(file.c_str());
}

TEST(ProgramEnd, AStaticProgramIsEndedBySigterm) {
  dbginf* info = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(dbqrexec(fixture("dbgstaticspin").c_str(), "", 0, nullptr, nullptr, &info, &detail), 0);
  const uint32_t process_id = info->process_id;
  EXPECT_EQ(dbqrquit(info, &detail), 0);
  EXPECT_TRUE(process_gone(process_id));
}

TEST(ProgramEnd, AProgramThatOutlivesTheWaitIsLeftAliveAndUntraced) {
  dbginf* info = nullptr;
  int32_t detail = 0;
  const std::string program = fixture("dbgstaticdeaf");
  ASSERT_EQ(dbqrexec(program.c_str(), "", 0, nullptr, nullptr, &info, &detail), 0);
  addrinf spin{};
  spin.addrs = nm_value(program, "spin");
  ASSERT_EQ(dbqrsbrk(info, 0, &spin, &detail), 0);
  ASSERT_EQ(dbqrcont(info, 0, 0, &detail), 0);  // SIGTERM is ignored from here on
  ASSERT_EQ(info->brk.type, kEventBreakpoint);
  info->state->long_wait_ms = 50;
  const uint32_t process_id = info->process_id;
  EXPECT_EQ(dbqrquit(info, &detail), 0);
  ASSERT_FALSE(process_gone(process_id));
  EXPECT_EQ(status_line(process_id, "TracerPid:"), "TracerPid:\t0");
  kill(static_cast<pid_t>(process_id), SIGKILL);
  waitpid(static_cast<pid_t>(process_id), nullptr, 0);
}

TEST(ProgramEnd, AfterTheEndOnlyTheCleanUp) {
  Started started("loop 1");
  ASSERT_EQ(started.result(), 0);
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  // A null detail frees nothing; the quit of the fixture then only cleans up.
  EXPECT_EQ(dbqrquit(started.info(), nullptr), kTgtBadArgument);
}

}  // namespace
