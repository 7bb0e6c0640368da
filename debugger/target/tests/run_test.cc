// Running the test program event by event: breakpoints, threads, signals,
// module loads, the interrupt and the exception box, checked against gdb
// on the same program.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/syscall.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/target/events/tracees.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/stubs/syscall_stub.h"
#include "debugger/target/tests/live_support.h"
#include "debugger/target/threads/thread_list.h"
#include "testing/scoped_env.h"

using namespace dbgtarget;
using namespace dbgtarget_test;
using testing_support::ScopedEnv;

namespace {

std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

uint8_t byte_at(dbginf* info, uint64_t address) {
  addrinf where{};
  where.addrs = address;
  uint8_t byte = 0;
  int32_t detail = 0;
  EXPECT_EQ(dbqrdata(info, 0, &where, &byte, 1, &detail), 0);
  return byte;
}

TEST(Run, EachHitOfAPlantedBreakpointIsReportedWhereGdbStops) {
  const uint64_t hit_me = debuggee_symbol("hit_me");
  Started started("loop 3");
  ASSERT_EQ(started.result(), 0);
  int32_t detail = 0;
  // The stack as it stood at the entry point: the depth at the breakpoint
  // is measured from there, as gdb's is.
  ASSERT_EQ(dbqrregi(started.info(), 1, &detail), 0);
  const uint64_t entry_rsp = started.info()->regs->regi[kRegRsp];
  uint64_t first_rsp = 0;
  ASSERT_EQ(started.plant(hit_me), 0);
  for (int hit = 0; hit < 3; ++hit) {
    ASSERT_EQ(started.cont(), 0);
    ASSERT_EQ(started.event().type, kEventBreakpoint);
    EXPECT_EQ(started.event().brakeaddrs, hit_me);
    EXPECT_STREQ(started.event().brakeldmnamep, "dbgdebuggee");
    EXPECT_EQ(started.event().brakesectntype, kSectText);
    EXPECT_EQ(started.event().dwDBGThreadId, 1u);
    ASSERT_EQ(dbqrregi(started.info(), 1, &detail), 0);
    EXPECT_EQ(started.info()->regs->regi[kRegRip], hit_me);
    // Just called: the return address is on top, 8 bytes off the alignment.
    EXPECT_EQ(started.info()->regs->regi[kRegRsp] % 16, 8u);
    if (hit == 0) first_rsp = started.info()->regs->regi[kRegRsp];
  }
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 7u);
  std::vector<std::string> gdb =
      gdb_lines("loop 3", {"break *" + hex(debuggee_symbol("_start")), "break *" + hex(hit_me), "run",
                           "set $entry_sp = $sp", "continue", "p/x $pc", "p/x $entry_sp - $sp"});
  EXPECT_TRUE(has_line_with(gdb, "$1 = " + hex(hit_me)));
  EXPECT_TRUE(has_line_with(gdb, "$2 = " + hex(entry_rsp - first_rsp))) << testing::PrintToString(gdb);
}

TEST(Run, ThreadsAreNumberedReportedAndCountedAsGdbCountsThem) {
  const uint64_t all_running = debuggee_symbol("all_running");
  Started started("threads");
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.plant(all_running), 0);
  std::vector<int32_t> seen = started.run_to(kEventBreakpoint);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), kEventThreadCreated), 3);
  thrdinf* threads = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(dbqrgtrd(started.info(), 0, 1 | 2 | 4, &threads, &detail), 0);
  uint32_t number = 1;
  for (const thrdinf* entry = threads; entry != nullptr; entry = entry->next, ++number) {
    EXPECT_EQ(entry->dwDBGThreadId, number);
    EXPECT_EQ(entry->dwSuspendCount, 0u);
  }
  EXPECT_EQ(number - 1, 4u);
  EXPECT_EQ(threads->location.addrs, all_running);
  std::vector<std::string> gdb = gdb_lines("threads", {"break *" + hex(all_running), "run", "info threads"});
  int gdb_threads = 0;
  for (const std::string& line : gdb) gdb_threads += line.find("Thread 0x") != std::string::npos && line.find("LWP") != std::string::npos && line.find("New") == std::string::npos;
  EXPECT_EQ(gdb_threads, 4);
  // An ended thread is refused until the next continue removes it.
  ASSERT_EQ(started.run_to(kEventThreadEnded).back(), kEventThreadEnded);
  const uint32_t ended = started.event().dwDBGThreadId;
  EXPECT_GT(ended, 1u);
  EXPECT_EQ(dbqrregi(started.info(), ended, &detail), kTgtWrongState);
  EXPECT_EQ(dbqrrtrd(started.info(), ended, &detail), kTgtWrongState);
  ASSERT_EQ(dbqrgtrd(started.info(), ended, 1, &threads, &detail), 0);
  seen = started.run_to(kEventProcessEnded);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), kEventThreadEnded), 2);
  EXPECT_EQ(started.event().exitcode, 3u);
}

// Breakpoints on every kind of instruction stepped over without running
// the thread (pushes and pops, of the stack pointer too, moves between
// registers both ways, nop, leave): each is reported once, in order, stays
// planted, and the routine still computes what it does without them.
TEST(Run, BreakpointsOnRegisterAndStackInstructionsLeaveTheirEffectsWhole) {
  std::vector<uint64_t> steps;
  for (int n = 1; n <= 13; ++n) steps.push_back(debuggee_symbol(("simple_step_" + std::to_string(n)).c_str()));
  Started started("simple-steps");
  ASSERT_EQ(started.result(), 0);
  for (uint64_t step : steps) ASSERT_EQ(started.plant(step), 0);
  std::vector<uint64_t> hits;
  while (started.cont() == 0 && started.event().type == kEventBreakpoint) {
    hits.push_back(started.event().brakeaddrs);
    EXPECT_EQ(byte_at(started.info(), started.event().brakeaddrs), 0xCC);
  }
  EXPECT_EQ(hits, steps);
  EXPECT_EQ(started.event().type, kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 11u);
}

// A push at a breakpoint whose stack word lies in a page the program may
// not touch faults as it does without the breakpoint: the step over does
// not write what the program could not.
TEST(Run, APushIntoAGuardPageFaultsAtItsBreakpointToo) {
  Started started("guarded-push");
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.plant(debuggee_symbol("guarded_push_at")), 0);
  ASSERT_EQ(started.run_to(kEventBreakpoint).back(), kEventBreakpoint);
  ASSERT_EQ(started.cont(), 0);
  EXPECT_EQ(started.event().type, kEventLastChance);
  EXPECT_EQ(started.event().signalno, SIGSEGV);
  EXPECT_EQ(started.event().brakeaddrs, debuggee_symbol("guarded_push_at"));
}

// Several threads hit one breakpoint at once; the hits after the first wait
// in the queue. Each is reported once, on its own thread, and stepped over;
// lifted after the first report, the breakpoint is reported no more: each
// queued thread runs the instruction that was there. The program returns 4
// only when every call came back.
TEST(Run, HitsOfSeveralThreadsAtOnceAreReportedOnceEachUntilLifted) {
  const uint64_t hit_me = debuggee_symbol("hit_me");
  for (int run = 0; run < 12; ++run) {
    const bool lift = run % 2 == 1;
    SCOPED_TRACE(run);
    Started started("hits");
    ASSERT_EQ(started.result(), 0);
    ASSERT_EQ(started.plant(hit_me), 0);
    ASSERT_EQ(started.run_to(kEventBreakpoint).back(), kEventBreakpoint);
    std::set<uint32_t> threads{started.event().dwDBGThreadId};
    if (lift) {
      addrinf where{};
      where.addrs = hit_me;
      int32_t detail = 0;
      ASSERT_EQ(dbqrdbrk(started.info(), 0, &where, &detail), 0);
    }
    int breakpoints = 1;
    while (started.cont() == 0 && started.event().type != kEventProcessEnded) {
      EXPECT_NE(started.event().type, kEventLastChance);
      if (started.event().type != kEventBreakpoint) continue;
      ++breakpoints;
      EXPECT_EQ(started.event().brakeaddrs, hit_me);
      threads.insert(started.event().dwDBGThreadId);
    }
    EXPECT_EQ(breakpoints, lift ? 1 : 4);
    EXPECT_EQ(threads.size(), static_cast<size_t>(breakpoints));
    EXPECT_EQ(started.event().type, kEventProcessEnded);
    EXPECT_EQ(started.event().exitcode, 4u);
  }
}

// A signal waits for the thread that stands at a breakpoint: it comes
// before the step over the breakpoint. The program handles it and comes
// back to the breakpoint, which is stepped over then; every later hit is
// still reported.
TEST(Run, ASignalThatComesBeforeTheStepOverLosesNoHit) {
  for (int32_t report_first_chance : {0, 1}) {
    SCOPED_TRACE(report_first_chance);
    Started started("loop-usr1");
    ASSERT_EQ(started.result(), 0);
    ASSERT_EQ(started.plant(debuggee_symbol("hit_me")), 0);
    ASSERT_EQ(started.run_to(kEventBreakpoint).back(), kEventBreakpoint);
    ASSERT_EQ(syscall(SYS_tgkill, started.info()->process_id, started.event().system_thread_id, SIGUSR1), 0);
    std::vector<int32_t> seen = started.run_to(kEventProcessEnded, report_first_chance);
    std::vector<int32_t> expected{kEventBreakpoint, kEventBreakpoint, kEventProcessEnded};
    if (report_first_chance) expected.insert(expected.begin(), kEventFirstChance);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(started.event().exitcode, 17u);
  }
}

// A child the program forks runs through a planted breakpoint without it
// (its copy of the memory gets its own bytes back) and ends normally; the
// program's own hit is reported.
TEST(Run, AForkedChildRunsWithoutTheBreakpoints) {
  Started started("fork");
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.plant(debuggee_symbol("hit_me")), 0);
  std::vector<int32_t> seen = started.run_to(kEventProcessEnded);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), kEventBreakpoint), 1);
  EXPECT_EQ(started.event().exitcode, 5u);
}

// system() runs the shell in a child of vfork, in the program's own
// memory until its execve: with a breakpoint on libc's execve, which the
// child passes, three "exit 3" still give 9 (gdb: 9), and the program's
// own hit after them is reported: the breakpoints came back after each.
TEST(Run, AVforkChildPassesTheProgramsBreakpointsUnharmed) {
  Started started("system 3");
  ASSERT_EQ(started.result(), 0);
  const lmentry* libc = tgt_find_module(started.info()->state, "libc.so.6");
  ASSERT_NE(libc, nullptr);
  const uint64_t execve_at =
      libc->load_base + nm_value(std::string(libc->directory) + libc->file_name, "execve", true);
  ASSERT_EQ(started.plant(execve_at), 0);
  ASSERT_EQ(started.plant(debuggee_symbol("hit_me")), 0);
  ASSERT_EQ(started.cont(), 0);
  EXPECT_EQ(started.event().type, kEventBreakpoint);
  EXPECT_EQ(started.event().brakeaddrs, debuggee_symbol("hit_me"));
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 9u);
}

// An execve ends the old image's modules and loads the new program's:
// both are reported, the new image's list as a start gives it, and a
// breakpoint planted in it at its load is hit (the program executes
// itself as "loop 2": gdb stops there twice too).
TEST(Run, AnExecveIsReportedAsTheOldModulesEndAndTheNewOnesLoad) {
  const uint64_t hit_me = debuggee_symbol("hit_me");
  Started started("exec " + debuggee());
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.plant(hit_me), 0);
  ASSERT_EQ(started.cont(), 0);
  ASSERT_EQ(started.event().type, kEventBreakpoint);
  ASSERT_EQ(started.cont(), 0);
  ASSERT_EQ(started.event().type, kEventModuleUnloaded);
  std::set<std::string> ended;
  for (uint32_t i = 0; i < started.info()->loadno; ++i) ended.insert(started.info()->lmntxtpp[i]->loadname);
  EXPECT_TRUE(ended.count("dbgdebuggee") && ended.count("libc.so.6")) << testing::PrintToString(ended);
  ASSERT_EQ(started.cont(), 0);
  ASSERT_EQ(started.event().type, kEventModuleLoaded);
  std::set<std::string> loaded;
  for (uint32_t i = 0; i < started.info()->loadno; ++i) loaded.insert(started.info()->lmntxtpp[i]->loadname);
  EXPECT_TRUE(loaded.count("dbgdebuggee") && loaded.count("libc.so.6")) << testing::PrintToString(loaded);
  // The old breakpoint went with the old image: nothing of it is written
  // into the new one, and it is planted anew.
  EXPECT_NE(byte_at(started.info(), hit_me), 0xCC);
  ASSERT_EQ(started.plant(hit_me), 0);
  for (int hit = 0; hit < 2; ++hit) {
    ASSERT_EQ(started.cont(), 0);
    ASSERT_EQ(started.event().type, kEventBreakpoint);
    EXPECT_EQ(started.event().brakeaddrs, hit_me);
  }
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 7u);
}

// An execve by a thread other than the first: the kernel ends the other
// threads and gives the executing one the first one's ID. The exec comes
// first (the old modules' end), then the end of the executing thread's
// former ID, and the new program runs on the first thread as after any
// execve.
TEST(Run, AnExecveByAnotherThreadGoesOnInTheNewProgramOnTheFirstThread) {
  const uint64_t hit_me = debuggee_symbol("hit_me");
  Started started("thread-exec " + debuggee());
  ASSERT_EQ(started.result(), 0);
  EXPECT_EQ(started.run_to(kEventModuleLoaded),
            (std::vector<int32_t>{kEventThreadCreated, kEventModuleUnloaded, kEventThreadEnded, kEventModuleLoaded}))
      << started.detail();
  EXPECT_EQ(started.event().dwDBGThreadId, 1u);
  ASSERT_EQ(started.plant(hit_me), 0);
  for (int hit = 0; hit < 2; ++hit) {
    ASSERT_EQ(started.cont(), 0) << started.detail();
    ASSERT_EQ(started.event().type, kEventBreakpoint);
    EXPECT_EQ(started.event().system_thread_id, started.info()->process_id);
  }
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 7u);
}

TEST(Run, SignalsAreFirstOrLastChanceAsTheProgramHandlesThem) {
  struct Case {
    const char* what;
    int32_t report_first_chance;
    std::vector<int32_t> events;
    uint32_t signal;
    uint32_t exit_code;
    const char* gdb_says;
  } cases[] = {
      {"segv", 0, {kEventLastChance, kEventProcessEnded}, 11, 139, "terminated with signal SIGSEGV"},
      {"fpe", 0, {kEventLastChance, kEventProcessEnded}, 8, 136, "terminated with signal SIGFPE"},
      {"segv-caught", 0, {kEventProcessEnded}, 0, 42, "exited with code 052"},
      {"segv-caught", 1, {kEventFirstChance, kEventProcessEnded}, 11, 42, nullptr},
      {"fpe-caught", 1, {kEventFirstChance, kEventProcessEnded}, 8, 42, "exited with code 052"},
      // A breakpoint instruction of the program's own is passed over.
      {"int3", 0, {kEventProcessEnded}, 0, 5, nullptr},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    Started started(one.what);
    ASSERT_EQ(started.result(), 0);
    std::vector<int32_t> seen;
    uint32_t signal = 0;
    while (started.cont(one.report_first_chance) == 0) {
      seen.push_back(started.event().type);
      if (started.event().type == kEventLastChance || started.event().type == kEventFirstChance) {
        signal = started.event().signalno;
        EXPECT_STREQ(started.event().brakeldmnamep, "dbgdebuggee");
      }
      if (started.event().type == kEventProcessEnded) break;
    }
    EXPECT_EQ(seen, one.events);
    EXPECT_EQ(signal, one.signal);
    EXPECT_EQ(started.event().exitcode, one.exit_code);
    if (one.gdb_says != nullptr) {
      std::vector<std::string> gdb = gdb_lines(one.what, {"handle SIGSEGV SIGFPE nostop noprint pass", "run"});
      EXPECT_TRUE(has_line_with(gdb, one.gdb_says));
    }
  }
}

TEST(Run, ReportedSignalsShowTheBoxOnlyForAnOddDebugMode) {
  const std::string boxes = own_temporary("dbgtarget_boxes.txt");
  ScopedEnv box_file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  for (const char* mode : {"1", "2", "zz", "3f"}) {
    std::remove(boxes.c_str());
    ScopedEnv debug_mode("@@@QDI_DEBUG_MODE@@@", mode);
    Started started("segv");
    ASSERT_EQ(started.result(), 0);
    started.run_to(kEventLastChance);
    std::ifstream in(boxes);
    std::stringstream text;
    text << in.rdbuf();
    const bool odd = mode[0] == '1' || mode[0] == '3';
    EXPECT_EQ(text.str().find("ZODERI Exception Report|information|normal|EXE/DLL Name\t\tdbgdebuggee\n") !=
                  std::string::npos,
              odd)
        << mode;
  }
  std::remove(boxes.c_str());
}

TEST(Run, LoadsAndUnloadsAreReportedOnceEachAsGdbListsTheLibraries) {
  const std::string plugin = fixture("libdbgplugin.so");
  Started started("plugin " + plugin);
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.plant(debuggee_symbol("module_loaded")), 0);
  ASSERT_EQ(started.plant(debuggee_symbol("module_unloaded")), 0);
  std::vector<int32_t> seen = started.run_to(kEventModuleLoaded);
  ASSERT_EQ(seen.back(), kEventModuleLoaded);
  ASSERT_EQ(started.info()->loadno, 1u);
  EXPECT_STREQ(started.info()->lmntxtpp[0]->loadname, "libdbgplugin.so");
  EXPECT_EQ(started.info()->lmntxtpp[0]->dwTextStart, mapped_base(started.info()->process_id, "libdbgplugin.so") +
                                                          readelf_section(plugin, ".text").address);
  EXPECT_EQ(started.run_to(kEventBreakpoint), std::vector<int32_t>{kEventBreakpoint});
  EXPECT_EQ(started.event().brakeaddrs, debuggee_symbol("module_loaded"));
  // The libraries gdb lists at that breakpoint are the modules besides the program.
  std::set<std::string> gdb_libraries, ours;
  for (const std::string& line :
       gdb_lines("plugin " + plugin, {"break *" + hex(debuggee_symbol("module_loaded")), "run", "info sharedlibrary"}))
    if (line.rfind("0x", 0) == 0 && line.find('/') != std::string::npos) gdb_libraries.insert(line.substr(line.rfind('/') + 1));
  for (const lmentry* module = started.info()->state->modules; module != nullptr; module = module->next)
    if (std::string(module->file_name) != "dbgdebuggee") ours.insert(module->file_name);
  EXPECT_EQ(ours, gdb_libraries);
  EXPECT_TRUE(gdb_libraries.count("libdbgplugin.so"));
  seen = started.run_to(kEventBreakpoint);
  EXPECT_EQ(seen, (std::vector<int32_t>{kEventModuleUnloaded, kEventBreakpoint}));
  EXPECT_EQ(started.event().brakeaddrs, debuggee_symbol("module_unloaded"));
  EXPECT_EQ(tgt_find_module(started.info()->state, "libdbgplugin.so"), nullptr);
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 0u);
}

// A library named by a path relative to the program's directory (where the
// program runs) and one that brings a second library along: every module
// that came is reported once, in link map order, with its directory, before
// the program goes on, and each is reported again when it goes.
TEST(Run, EveryModuleOfALoadIsReportedHoweverItsPathIsSpelled) {
  struct Case {
    std::string path;
    std::vector<std::string> modules;
  } cases[] = {
      {"./libdbgplugin.so", {"libdbgplugin.so"}},
      {fixture("libdbgpair.so"), {"libdbgpair.so", "libdbgpairdependency.so"}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.path);
    Started started("plugin " + one.path);
    ASSERT_EQ(started.result(), 0);
    ASSERT_EQ(started.plant(debuggee_symbol("module_loaded")), 0);
    std::vector<std::string> loaded, unloaded;
    while (started.cont() == 0 && started.event().type != kEventProcessEnded) {
      const dbginf* info = started.info();
      if (started.event().type == kEventModuleLoaded) {
        ASSERT_EQ(info->loadno, 1u);
        loaded.push_back(info->lmntxtpp[0]->loadname);
        EXPECT_STREQ(info->lmntxtpp[0]->pathname, fixture("").c_str());
        EXPECT_EQ(started.event().dwDBGThreadId, 1u);  // the thread that loaded it
      }
      if (started.event().type == kEventModuleUnloaded) unloaded.push_back(info->lmntxtpp[0]->loadname);
      if (started.event().type == kEventBreakpoint) {
        EXPECT_EQ(loaded, one.modules);
      }
    }
    EXPECT_EQ(loaded, one.modules);
    std::sort(unloaded.begin(), unloaded.end());
    std::vector<std::string> sorted = one.modules;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(unloaded, sorted);
    EXPECT_EQ(started.event().type, kEventProcessEnded);
    EXPECT_EQ(started.event().exitcode, 0u);
  }
}

uint32_t polls_left;
uint32_t poll_after_some() { return polls_left == 0 ? 1 : (--polls_left, 0); }

TEST(Run, ThePollRoutineInterruptsARunningProgram) {
  polls_left = 2;
  ctlinf control{nullptr, kRunInterruptible, poll_after_some};
  Started started("spin", &control);
  ASSERT_EQ(started.result(), 0);
  polls_left = 2;
  ASSERT_EQ(started.cont(), 0);
  EXPECT_EQ(started.event().type, kEventInterrupt);
  EXPECT_EQ(started.event().dwDBGThreadId, 1u);
  EXPECT_STREQ(started.event().brakeldmnamep, "dbgdebuggee");
  // Asked again before the program runs: reported at once, not resumed.
  ASSERT_EQ(started.cont(), 0);
  EXPECT_EQ(started.event().type, kEventInterrupt);
}

// A 1 kHz timer signal comes far more often than every 100 ms, and every
// signal is an event the loop takes and passes on: the poll is asked all
// the same, and its interrupt stops the program.
TEST(Run, AProgramTakingASignalEveryMillisecondIsStillInterrupted) {
  ctlinf control{nullptr, kRunInterruptible, poll_after_some};
  polls_left = 0;
  Started started("timer", &control);
  ASSERT_EQ(started.result(), 0);
  polls_left = 3;
  ASSERT_EQ(started.cont(), 0);
  EXPECT_EQ(started.event().type, kEventInterrupt);
  EXPECT_EQ(polls_left, 0u);
}

// The first thread ends alone (pthread_exit) while another spins on: the
// program is not ending, so the poll routine still interrupts it, naming
// the thread that runs, and the quit ends it.
TEST(Run, AProgramWhoseFirstThreadEndedAloneIsStillInterrupted) {
  ctlinf control{nullptr, kRunInterruptible, poll_after_some};
  Started started("leader-ends", &control);
  ASSERT_EQ(started.result(), 0);
  std::vector<int32_t> seen;
  for (int i = 0; i < 10 && (seen.empty() || (seen.back() != kEventInterrupt && seen.back() != kEventProcessEnded));
       ++i) {
    polls_left = 3;
    ASSERT_EQ(started.cont(), 0);
    seen.push_back(started.event().type);
  }
  ASSERT_EQ(seen.back(), kEventInterrupt) << testing::PrintToString(seen);
  EXPECT_EQ(started.event().dwDBGThreadId, 2u);
  EXPECT_STREQ(started.event().brakeldmnamep, "dbgdebuggee");
  thrdinf* threads = nullptr;
  int32_t detail = 0;
  EXPECT_EQ(dbqrgtrd(started.info(), 0, 1 | 2 | 4, &threads, &detail), 0) << detail;
}

TEST(Run, TheSyscallStubMapsAndUnmapsMemoryInTheDebuggee) {
  Started started("loop 1");
  ASSERT_EQ(started.result(), 0);
  dbginf* info = started.info();
  const uint64_t entry = debuggee_symbol("_start");
  const uint8_t before = byte_at(info, entry);
  uint64_t map[6] = {0, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, static_cast<uint64_t>(-1), 0};
  uint64_t page = 0;
  int32_t detail = 0;
  ASSERT_EQ(tgt_remote_syscall(info, info->threads, SYS_mmap, map, &page, &detail), 0) << detail;
  ASSERT_LT(page, static_cast<uint64_t>(-4096));
  const uint32_t written = 0xC0B01234;
  addrinf where{};
  where.addrs = page;
  EXPECT_EQ(dbqralte(info, 0, &where, &written, sizeof written, &detail), 0);
  char mapping[32];
  std::snprintf(mapping, sizeof mapping, "%08llx-", static_cast<unsigned long long>(page));
  bool listed = false;
  for (const std::string& line : output_lines("cat /proc/" + std::to_string(info->process_id) + "/maps"))
    listed = listed || line.rfind(mapping, 0) == 0;
  EXPECT_TRUE(listed);
  uint64_t unmap[6] = {page, 4096, 0, 0, 0, 0};
  uint64_t answer = 1;
  ASSERT_EQ(tgt_remote_syscall(info, info->threads, SYS_munmap, unmap, &answer, &detail), 0);
  EXPECT_EQ(answer, 0u);
  uint32_t read_back = 0;
  EXPECT_EQ(dbqrdata(info, 0, &where, &read_back, sizeof read_back, &detail), kTgtReadFailed);
  // The entry bytes and the thread are as they were: the program runs on.
  EXPECT_EQ(byte_at(info, entry), before);
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started.event().exitcode, 7u);
}

TEST(Run, TemporaryBreakpointsOfALibraryWithoutEntryPointLieOnItsExports) {
  const std::string plugin = fixture("libdbgplugin.so");
  Started started("plugin " + plugin);
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.run_to(kEventModuleLoaded).back(), kEventModuleLoaded);
  tgtstate* state = started.info()->state;
  const uint64_t base = mapped_base(started.info()->process_id, "libdbgplugin.so");
  const uint64_t entry = base + nm_value(plugin, "plugin_entry", true);
  const uint8_t original = byte_at(started.info(), entry);
  ASSERT_EQ(tgt_plant_entry(state, base, base), 0);
  EXPECT_EQ(byte_at(started.info(), entry), 0xCC);
  tgt_lift_temps_of(state, base + 1);  // another module's: nothing changes
  EXPECT_EQ(byte_at(started.info(), entry), 0xCC);
  tgt_lift_temps_of(state, base);
  EXPECT_EQ(byte_at(started.info(), entry), original);
  EXPECT_EQ(state->temporaries, nullptr);
}

}  // namespace
