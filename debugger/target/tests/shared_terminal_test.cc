// A started program shares the debugger's terminal: a debugger that leads
// a session on a pseudo-terminal starts the test program, which reads a
// byte the test types, as it would under gdb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "debugger/target/tests/live_support.h"

using namespace dbgtarget_test;

namespace {

constexpr int kMostEvents = 200;

// The debugger's side, in a process that leads a session whose terminal
// is the pseudo-terminal: its exit code is the program's, or above 200
// when something else went wrong.
enum class Session { reading, in_background, quieting };

// Whether the terminal echoes what is typed.
bool echoes() {
  termios modes{};
  return tcgetattr(0, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

// The debugger's side, in a process that leads a session whose terminal
// is the pseudo-terminal: its exit code is the program's, or above 200
// when something else went wrong. In the background (a process group of
// its own in the session) the debugger has no terminal to share: the
// program's read is reported as its SIGTTIN, exit code 50. A program that
// switches the echo off has it off while it runs, and the debugger has it
// on at the program's stop.
[[noreturn]] void debug_program(const char* terminal_name, Session session) {
  setsid();
  int terminal = open(terminal_name, O_RDWR);
  if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(210);
  for (int descriptor : {0, 1, 2}) dup2(terminal, descriptor);
  if (session == Session::in_background) {
    pid_t debugger = fork();
    if (debugger > 0) {
      int status = 0;
      waitpid(debugger, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 215);
    }
    setpgid(0, 0);
  }
  dbginf* info = nullptr;
  int32_t detail = 0;
  const char* what = session == Session::quieting ? "quiet-terminal" : "read-terminal";
  if (dbqrexec(debuggee().c_str(), what, 0, nullptr, nullptr, &info, &detail) != 0) _exit(211);
  if (session == Session::in_background) {
    const bool reported = dbqrcont(info, 0, 0, &detail) == 0 && info->brk.type == kEventFirstChance &&
                          info->brk.signalno == SIGTTIN;
    dbqrquit(info, &detail);
    _exit(reported ? 50 : 216);
  }
  if (tcgetpgrp(0) != getpgrp()) _exit(212);  // the debugger holds it at the stop
  if (session == Session::quieting) {
    addrinf where{};
    where.addrs = debuggee_symbol("hit_me");
    if (dbqrsbrk(info, 0, &where, &detail) != 0) _exit(217);
    if (dbqrcont(info, 0, 0, &detail) != 0 || info->brk.type != kEventBreakpoint) _exit(218);
    if (!echoes() || tcgetpgrp(0) != getpgrp()) _exit(219);  // the debugger's modes at the stop
  }
  int events = 0;
  while (dbqrcont(info, 0, 0, &detail) == 0 && info->brk.type != kEventProcessEnded && events < kMostEvents) ++events;
  if (info->brk.type != kEventProcessEnded) _exit(213);  // stopped for its terminal again and again
  if (tcgetpgrp(0) != getpgrp()) _exit(214);             // and has it back at the end
  const int code = static_cast<int>(info->brk.exitcode);
  dbqrquit(info, &detail);
  _exit(code);
}

// The debugger's exit code on a new pseudo-terminal whose input is "M\n".
int debugger_exit(Session session) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  const std::string terminal_name = ptsname(master);
  pid_t debugger = fork();
  if (debugger == 0) {
    close(master);
    debug_program(terminal_name.c_str(), session);
  }
  // The line waits in the terminal until the program reads it.
  int status = -1;
  if (debugger > 0 && write(master, "M\n", 2) == 2 && waitpid(debugger, &status, 0) == debugger) {
    status = WIFEXITED(status) ? WEXITSTATUS(status) : 300 + status;
  }
  close(master);
  return status;
}

TEST(SharedTerminal, AStartedProgramReadsTheDebuggersTerminal) {
  // "M" is 77: gdb shows the exit code as 0115.
  EXPECT_EQ(debugger_exit(Session::reading), 77);
}

TEST(SharedTerminal, WithoutATerminalToShareTheReadIsReportedAsItsSignal) {
  EXPECT_EQ(debugger_exit(Session::in_background), 50);
}

TEST(SharedTerminal, EachSideHasItsOwnTerminalModes) {
  EXPECT_EQ(debugger_exit(Session::quieting), 20);
}

}  // namespace
