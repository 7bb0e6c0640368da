// Starting the test program under debug and attaching to it, checked
// against gdb and procfs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "debugger/target/tests/live_support.h"
#include "platform/os/threads/event.h"
#include "testing/scoped_env.h"

using namespace dbgtarget_test;

namespace {

std::set<std::string> module_names(const dbginf* info) {
  std::set<std::string> names;
  for (uint32_t i = 0; i < info->loadno; ++i) names.insert(info->lmntxtpp[i]->loadname);
  return names;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Start, StopsAtTheEntryPointWithEveryModuleAndEndsAsUnderGdb) {
  Started started("loop 2");
  ASSERT_EQ(started.result(), 0) << started.detail();
  EXPECT_EQ(started.event().type, kEventStarted);
  EXPECT_EQ(started.event().dwDBGThreadId, 1u);
  // At the program's first instruction, its entry point.
  thrdinf* threads = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(dbqrgtrd(started.info(), 1, 4, &threads, &detail), 0);
  EXPECT_EQ(threads->location.addrs, debuggee_symbol("_start"));
  EXPECT_STREQ(threads->location.loadname, "dbgdebuggee");
  std::set<std::string> names = module_names(started.info());
  EXPECT_TRUE(names.count("dbgdebuggee"));
  EXPECT_TRUE(names.count("libc.so.6"));
  EXPECT_TRUE(names.count("ld-linux-x86-64.so.2"));
  EXPECT_EQ(std::getenv("QDI_EXECUTION"), nullptr);
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 7u);
  EXPECT_TRUE(has_line_with(gdb_lines("loop 2", {"run"}), "exited with code 07"));
  // After the end every continue reports it again.
  EXPECT_EQ(started.cont(), kTgtBadArgument);
}

// An indirect export of a hooked library is resolved at the start by its
// resolver, run in the program: the slot then holds the code nm names.
TEST(Start, AnIndirectExportIsResolvedToItsCode) {
  const std::string runtime = fixture("libruncorealt.so");
  testing_support::ScopedEnv preload("LD_PRELOAD", runtime.c_str());
  Started started("loop 1");
  ASSERT_EQ(started.result(), 0) << started.detail();
  const uint64_t base = mapped_base(started.info()->process_id, "libruncorealt.so");
  ASSERT_NE(base, 0u);
  uint64_t found = 0;
  ASSERT_EQ(dbqrfadr(started.info(), "libruncorealt.so", "RTALDBGI", &found), 0);
  EXPECT_EQ(found, base + nm_value(runtime, "rtaldbgi_code"));
  EXPECT_NE(found, base + nm_value(runtime, "RTALDBGI", true));
  // The program goes on as if nothing had run.
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 7u);
}

TEST(Start, ParametersOfAnyLengthBecomeTheArgumentVector) {
  const std::string out = own_temporary("dbgtarget_arguments.txt");
  const std::string longest(1500, 'x');
  Started started("arguments " + out + " one \"two words\" " + longest);
  ASSERT_EQ(started.result(), 0);
  started.run_to(kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 0u);
  EXPECT_EQ(file_text(out), "QDI_EXECUTION=on\none\ntwo words\n" + longest + "\n");
  std::remove(out.c_str());
  EXPECT_EQ(std::getenv("QDI_EXECUTION"), nullptr);
}

TEST(Start, RefusalsAndFailuresLeaveNothingBehind) {
  const std::string text = own_temporary("dbgtarget_not_a_program");
  std::ofstream(text) << "plain text\n";
  chmod(text.c_str(), 0755);
  // An ELF program that may not be executed: the execve's refusal.
  const std::string closed = own_temporary("dbgtarget_closed_program");
  std::ifstream from(debuggee(), std::ios::binary);
  std::ofstream(closed, std::ios::binary) << from.rdbuf();
  chmod(closed.c_str(), 0644);
  // An ELF64 x86-64 program whose program headers the system cannot read:
  // the execve's own "not executable".
  const std::string unreadable = own_temporary("dbgtarget_unreadable_headers");
  {
    std::ifstream original(debuggee(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    bytes[54] = bytes[55] = 0;  // e_phentsize
    std::ofstream(unreadable, std::ios::binary) << bytes;
  }
  chmod(unreadable.c_str(), 0755);
  struct Case {
    std::string program;
    int32_t result;
    int32_t detail;
  } cases[] = {
      {own_temporary("dbgtarget_no_such_program"), kTgtNoProgramFile, 0},
      {text, kTgtNotExecutable, 20800},
      {closed, kTgtStartFailed, 0},
      {unreadable, kTgtNotExecutable, 0},
      // A linked library ends the process in its constructor.
      {fixture("dbgearlyend"), kTgtStartFailed, 0},
  };
  for (const Case& one : cases) {
    dbgalloc_reset_counters();
    dbginf* info = nullptr;
    int32_t detail = 0;
    EXPECT_EQ(dbqrexec(one.program.c_str(), nullptr, 0, nullptr, nullptr, &info, &detail), one.result) << one.program;
    if (one.detail != 0) {
      EXPECT_EQ(detail, one.detail);
    }
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(dbgalloc_counters().live_blocks, 0u) << one.program;
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u) << one.program;
  }
  std::remove(text.c_str());
  std::remove(closed.c_str());
  std::remove(unreadable.c_str());
  dbginf* info = nullptr;
  int32_t detail = 0;
  EXPECT_EQ(dbqrexec("", nullptr, 0, nullptr, nullptr, &info, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrexec(debuggee().c_str(), nullptr, 1, nullptr, nullptr, &info, &detail), kTgtBadArgument);
}

// Two debuggees driven from two threads of one process: the end of one
// session, and a failed start beside it, free only their own blocks while
// the other session goes on.
TEST(Start, TwoSessionsInOneProcessEachFreeOnlyWhatTheyOwn) {
  const std::string closed = own_temporary("dbgtarget_closed_second");
  {
    std::ifstream from(debuggee(), std::ios::binary);
    std::ofstream(closed, std::ios::binary) << from.rdbuf();
  }
  chmod(closed.c_str(), 0644);
  const uint64_t hit_me = debuggee_symbol("hit_me");
  Started first("loop 3");
  ASSERT_EQ(first.result(), 0) << first.detail();
  ASSERT_EQ(first.plant(hit_me), 0);
  ASSERT_EQ(first.cont(), 0);
  ASSERT_EQ(first.event().type, kEventBreakpoint);
  std::thread([&closed] {
    dbginf* refused = nullptr;
    int32_t detail = 0;
    EXPECT_EQ(dbqrexec(closed.c_str(), nullptr, 0, nullptr, nullptr, &refused, &detail), kTgtStartFailed);
    dbginf* info = nullptr;
    ASSERT_EQ(dbqrexec(debuggee().c_str(), "loop 1", 0, nullptr, nullptr, &info, &detail), 0);
    while (dbqrcont(info, 0, 0, &detail) == 0 && info->brk.type != kEventProcessEnded) {
    }
    EXPECT_EQ(info->brk.type, kEventProcessEnded);
    EXPECT_EQ(dbqrquit(info, &detail), 0);
  }).join();
  std::remove(closed.c_str());
  // The first session's blocks are all still its own.
  for (int hit = 1; hit < 3; ++hit) {
    ASSERT_EQ(first.cont(), 0);
    ASSERT_EQ(first.event().type, kEventBreakpoint);
    EXPECT_STREQ(first.event().brakeldmnamep, "dbgdebuggee");
  }
  EXPECT_EQ(first.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(first.event().exitcode, 7u);
}

// The test program spinning in a process group of its own, started by
// this test without ptrace; it has come to its loop once it says so.
std::string status_line(pid_t process, const std::string& key) {
  std::istringstream text(file_text("/proc/" + std::to_string(process) + "/status"));
  for (std::string line; std::getline(text, line);)
    if (line.rfind(key, 0) == 0) return line;
  return "";
}

TEST(Attach, AFailedAttachLeavesTheProcessRunningUntraced) {
  pid_t child = spinning_child(debuggee());
  ASSERT_GT(child, 0);
  for (int32_t allowed : {0, 3, 12}) {
    SCOPED_TRACE(allowed);
    dbgalloc_reset_counters();
    dbgalloc_fail_after(allowed);
    dbginf* info = nullptr;
    int32_t detail = 0;
    EXPECT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &info, &detail), kTgtNoMemory);
    dbgalloc_fail_after(-1);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(dbgalloc_counters().live_blocks, 0u);
    EXPECT_EQ(status_line(child, "TracerPid:"), "TracerPid:\t0");
    EXPECT_NE(status_line(child, "State:").find("R (running)"), std::string::npos);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(Attach, ReturnsWithTheProcessStoppedAndTheEventSetOnlyWhenDone) {
  pid_t child = spinning_child(debuggee());
  ASSERT_GT(child, 0);
  auto done = platform::os::Event::create_manual_reset(false);
  ctlinf control{done.get(), 0, nullptr};
  // A thread that waits for the event sees every thread of the process
  // stopped under the tracer when it comes.
  std::string state_when_set;
  std::thread waiter([&] {
    if (done->wait(20000) != platform::os::WaitResult::kAcquired) return;
    for (const std::string& line : output_lines("cat /proc/" + std::to_string(child) + "/task/*/status"))
      if (line.rfind("State:", 0) == 0) state_when_set += line.substr(line.find('(')) + " ";
  });
  dbgalloc_reset_counters();
  dbginf* info = nullptr;
  int32_t detail = 0;
  const int32_t attached = dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, &control, &info, &detail);
  waiter.join();
  ASSERT_EQ(attached, 0);
  EXPECT_EQ(done->wait(0), platform::os::WaitResult::kAcquired);
  EXPECT_EQ(state_when_set, "(tracing stop) ");
  EXPECT_EQ(info->brk.type, kEventNone);
  EXPECT_EQ(info->brk.dwDBGThreadId, info->threads->dwDBGThreadId);
  EXPECT_EQ(info->threads->dwSysThreadId, static_cast<uint32_t>(child));
  EXPECT_TRUE(module_names(info).count("dbgdebuggee"));
  // Stopped under the tracer, and its memory readable.
  EXPECT_NE(status_line(child, "State:").find("t (tracing stop)"), std::string::npos);
  addrinf counter{};
  counter.addrs = debuggee_symbol("counter");
  int value = 0;
  EXPECT_EQ(dbqrdata(info, 0, &counter, &value, sizeof value, &detail), 0);
  EXPECT_EQ(dbqrquit(info, &detail), 0);
  int status = 0;
  waitpid(child, &status, WNOHANG);
  EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  EXPECT_EQ(dbqractv(nullptr, 0x7FFFFFF0u, 0, nullptr, nullptr, &info, &detail), kTgtAttachRefused);
}

// More threads than any fixed table holds: every one is seized, and a
// breakpoint they all pass stops the program instead of killing it with
// SIGTRAP (gdb sees all 1,101 threads and stops).
TEST(Attach, SeizesEveryThreadOfAProcessOfMoreThan1024) {
  pid_t child = spinning_child(debuggee(), "many-threads", "1100");
  ASSERT_GT(child, 0);
  dbgalloc_reset_counters();
  dbginf* info = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &info, &detail), 0);
  EXPECT_EQ(info->state->tracee_count, 1101u);
  uint32_t listed = 0;
  for (const thrdinf* thread = info->threads; thread != nullptr; thread = thread->next) ++listed;
  EXPECT_EQ(listed, 1101u);
  addrinf where{};
  where.addrs = debuggee_symbol("hit_me");
  ASSERT_EQ(dbqrsbrk(info, 0, &where, &detail), 0);
  ASSERT_EQ(dbqrcont(info, 0, 0, &detail), 0);
  EXPECT_EQ(info->brk.type, kEventBreakpoint);
  EXPECT_EQ(info->brk.brakeaddrs, where.addrs);
  EXPECT_EQ(dbqrquit(info, &detail), 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  EXPECT_EQ(dbgalloc_counters().bad_frees, 0u);
}

// A detach lets the attached process run on untraced, its threads past
// the breakpoint they stood at or were about to report, and the program's
// bytes as they were: a second attach finds it running and whole.
TEST(Attach, ADetachLetsTheProcessRunOnUntraced) {
  pid_t child = spinning_child(debuggee(), "many-threads", "4");
  ASSERT_GT(child, 0);
  const uint64_t hit_me = debuggee_symbol("hit_me");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    dbgalloc_reset_counters();
    dbginf* info = nullptr;
    int32_t detail = 0;
    ASSERT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &info, &detail), 0);
    addrinf where{};
    where.addrs = hit_me;
    ASSERT_EQ(dbqrsbrk(info, 0, &where, &detail), 0);
    for (int hit = 0; hit < 3; ++hit) {
      ASSERT_EQ(dbqrcont(info, 0, 0, &detail), 0);
      ASSERT_EQ(info->brk.type, kEventBreakpoint);
    }
    if (round == 1) {
      EXPECT_EQ(dbqrquit(info, &detail), 0);
      break;
    }
    EXPECT_EQ(dbqrdtch(info, &detail), 0);
    // Every thread is untraced once the detach returns.
    std::string tracers;
    for (const std::string& line : output_lines("cat /proc/" + std::to_string(child) + "/task/*/status"))
      if (line.rfind("TracerPid:", 0) == 0) tracers += line.substr(line.find('\t') + 1) + " ";
    EXPECT_EQ(tracers, "0 0 0 0 0 ");
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  }
  // Ended by the quit (which collects the end), never by a SIGTRAP of its own.
  EXPECT_EQ(status_line(child, "State:"), "");
}

// Threads that pass the breakpoint without a pause: when the others are
// stopped for a hit, some have just met the breakpoint, their trap still
// on its way. No detach leaves such a trap behind to end the untraced
// program: it runs on through every attach and ends only when killed.
TEST(Attach, NoDetachLeavesATrapBehindForTheUntracedProgram) {
  pid_t child = spinning_child(debuggee(), "hammering-threads", "8");
  ASSERT_GT(child, 0);
  addrinf where{};
  where.addrs = debuggee_symbol("hit_me");
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    dbginf* info = nullptr;
    int32_t detail = 0;
    ASSERT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &info, &detail), 0);
    ASSERT_EQ(dbqrsbrk(info, 0, &where, &detail), 0);
    for (int hit = 0; hit < 3; ++hit) {
      ASSERT_EQ(dbqrcont(info, 0, 0, &detail), 0);
      ASSERT_EQ(info->brk.type, kEventBreakpoint);
    }
    ASSERT_EQ(dbqrdtch(info, &detail), 0);
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// A process that another debugger traces already: the attach is refused
// and its detail names the other tracer.
TEST(Attach, ARefusedAttachNamesTheOtherTracer) {
  pid_t child = spinning_child(debuggee());
  ASSERT_GT(child, 0);
  dbginf* first = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &first, &detail), 0);
  int32_t refused_detail = 0;
  std::thread([&] {
    dbginf* second = nullptr;
    EXPECT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &second, &refused_detail),
              kTgtAttachRefused);
  }).join();
  EXPECT_EQ(refused_detail, 22840);
  EXPECT_EQ(dbqrquit(first, &detail), 0);
  waitpid(child, nullptr, 0);
  dbginf* none = nullptr;
  EXPECT_EQ(dbqractv(nullptr, static_cast<uint32_t>(child), 0, nullptr, nullptr, &none, &detail), kTgtAttachRefused);
  EXPECT_EQ(detail, 22843);
}

// An ordinary user may not trace another user's process (here the first
// process of the system, the superuser's): run as the test user.
TEST(Attach, AnotherUsersProcessNeedsTheCapability) {
  ASSERT_NE(geteuid(), 0u) << "runs as the unprivileged test user";
  dbginf* info = nullptr;
  int32_t detail = 0;
  EXPECT_EQ(dbqractv(nullptr, 1, 0, nullptr, nullptr, &info, &detail), kTgtAttachRefused);
  EXPECT_EQ(detail, 22842);
}

TEST(Entries, CalledFromAnotherThreadAnswerWrongState) {
  Started started("loop 1");
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.plant(debuggee_symbol("hit_me")), 0);
  ASSERT_EQ(started.run_to(kEventBreakpoint).back(), kEventBreakpoint);
  int32_t results[5] = {};
  std::thread other([&] {
    int32_t detail = 0;
    thrdinf* threads = nullptr;
    uint64_t block = 0;
    proginf program{debuggee_symbol("proc_none"), 0, 0, nullptr};
    results[0] = dbqrcont(started.info(), 0, 0, &detail);
    results[1] = dbqrregi(started.info(), 1, &detail);
    results[2] = dbqrgtrd(started.info(), 0, 1, &threads, &detail);
    results[3] = dbqrprog(started.info(), 0, &program, &detail);
    results[4] = dbqrmalc(started.info(), 64, &block, &detail);
  });
  other.join();
  for (int32_t result : results) EXPECT_EQ(result, kTgtWrongState);
}

}  // namespace
