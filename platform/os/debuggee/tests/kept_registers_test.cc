// Registers read again at one stop come from what was kept; a thread that
// ran, and a write the system takes in part, are read anew.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/debuggee/debuggee_threads.h"

namespace platform::os {
namespace {

constexpr unsigned long long kIoPrivilege = 0x3000;  // never the program's to change

// A child that waits for its tracer, then sends itself SIGUSR1 and SIGUSR2
// (each signal's number left in rsi by the system call) and ends.
pid_t signalling_child(int* go) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[1]);
    char byte = 0;
    if (read(pipe_ends[0], &byte, 1) != 1) _exit(2);
    syscall(SYS_kill, getpid(), SIGUSR1);
    syscall(SYS_kill, getpid(), SIGUSR2);
    _exit(0);
  }
  close(pipe_ends[0]);
  *go = pipe_ends[1];
  return child;
}

DebuggeeRegisters registers_at_stop(uint32_t thread, int signal) {
  DebuggeeStop stop;
  DebuggeeRegisters registers{};
  EXPECT_EQ(wait_debuggee_stop(static_cast<int32_t>(thread), -1, stop), StopWait::got);
  EXPECT_TRUE(WIFSTOPPED(stop.status) && WSTOPSIG(stop.status) == signal);
  EXPECT_TRUE(get_debuggee_registers(thread, registers));
  return registers;
}

TEST(KeptRegistersTest, AThreadThatRanOrAPartlyTakenWriteIsReadAnew) {
  int go = -1;
  const pid_t child = signalling_child(&go);
  ASSERT_GT(child, 0);
  const auto thread = static_cast<uint32_t>(child);
  ASSERT_TRUE(seize_debuggee_thread(thread));
  ASSERT_EQ(write(go, "x", 1), 1);
  close(go);

  DebuggeeRegisters first = registers_at_stop(thread, SIGUSR1);
  EXPECT_EQ(first.rsi, static_cast<unsigned long long>(SIGUSR1));
  // Written as read, with another general register: read back as written.
  first.rax = 0x1234;
  ASSERT_TRUE(set_debuggee_registers(thread, first));
  DebuggeeRegisters again{};
  ASSERT_TRUE(get_debuggee_registers(thread, again));
  EXPECT_EQ(again.rax, 0x1234u);
  // Flags the system does not take from a write: read back as it has them.
  DebuggeeRegisters privileged = again;
  privileged.eflags |= kIoPrivilege;
  ASSERT_TRUE(set_debuggee_registers(thread, privileged));
  ASSERT_TRUE(get_debuggee_registers(thread, again));
  EXPECT_EQ(again.eflags & kIoPrivilege, first.eflags & kIoPrivilege);

  ASSERT_TRUE(resume_debuggee_thread(thread, 0));
  EXPECT_EQ(registers_at_stop(thread, SIGUSR2).rsi, static_cast<unsigned long long>(SIGUSR2));
  // On to its end, past the stop the tracer's options make before it.
  DebuggeeStop stop;
  do {
    ASSERT_TRUE(resume_debuggee_thread(thread, 0));
    ASSERT_EQ(wait_debuggee_stop(static_cast<int32_t>(thread), -1, stop), StopWait::got);
  } while (WIFSTOPPED(stop.status));
  EXPECT_TRUE(WIFEXITED(stop.status));
}

}  // namespace
}  // namespace platform::os
