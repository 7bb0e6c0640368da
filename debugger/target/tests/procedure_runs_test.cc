// Routines of the test program called inside it while it stands at a
// breakpoint, and memory mapped and unmapped in it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "debugger/target/tests/live_support.h"

using namespace dbgtarget_test;

namespace {

class ProcedureRun : public ::testing::Test {
 protected:
  void SetUp() override { stop_in("loop 2", hit_me_); }
  void stop_in(const std::string& parameters, uint64_t address) {
    started_ = std::make_unique<Started>(parameters);
    ASSERT_EQ(started_->result(), 0);
    ASSERT_EQ(started_->plant(address), 0);
    ASSERT_EQ(started_->cont(), 0);
    ASSERT_EQ(started_->event().type, kEventBreakpoint);
    info_ = started_->info();
  }
  std::vector<uint64_t> registers() {
    EXPECT_EQ(dbqrregi(info_, 1, &detail_), 0);
    return {info_->regs->regi, info_->regs->regi + kRegisterCount};
  }
  int32_t call(const char* routine, std::vector<uint64_t> words, uint64_t* result, uint32_t threadid = 1) {
    proginf program{};
    program.prgminaddr = debuggee_symbol(routine);
    program.prmtsize = static_cast<uint16_t>(words.size() * 8);
    program.prmtptr = words.data();
    const int32_t answer = dbqrprog(info_, threadid, &program, &detail_);
    *result = program.funccd;
    return answer;
  }
  // What the program does once it goes on: the second stop at hit_me,
  // then its end with main's exit code.
  void expect_goes_on_as_before() {
    ASSERT_EQ(started_->cont(), 0);
    EXPECT_EQ(started_->event().type, kEventBreakpoint);
    EXPECT_EQ(started_->event().brakeaddrs, hit_me_);
    ASSERT_EQ(started_->cont(), 0);
    EXPECT_EQ(started_->event().type, kEventProcessEnded);
    EXPECT_EQ(started_->event().exitcode, 7u);
  }

  const uint64_t hit_me_ = debuggee_symbol("hit_me");
  std::unique_ptr<Started> started_;
  dbginf* info_ = nullptr;
  int32_t detail_ = 0;
};

TEST_F(ProcedureRun, ArgumentsInRegistersAndOnTheStackAndTheThreadPutBack) {
  struct Case {
    const char* routine;
    std::vector<uint64_t> words;
    uint64_t expected;
  };
  const Case cases[] = {
      {"proc_none", {}, 41},
      {"proc_one", {9}, 10},
      {"proc_six", {1, 2, 3, 4, 5, 6}, 654321},
      {"proc_eight", {1, 2, 3, 4, 5, 6, 7, 8}, 87654321},
  };
  const std::vector<uint64_t> before = registers();
  const struct brk event = info_->brk;
  for (const Case& row : cases) {
    uint64_t result = 0;
    ASSERT_EQ(call(row.routine, row.words, &result), 0) << row.routine << " detail " << detail_;
    EXPECT_EQ(result, row.expected) << row.routine;
    EXPECT_EQ(registers(), before) << row.routine;
    EXPECT_EQ(std::memcmp(&info_->brk, &event, sizeof event), 0) << row.routine;
    EXPECT_EQ(info_->threads->step_over_pending, 1) << row.routine;
  }
  // The library chooses the event's thread.
  uint64_t result = 0;
  EXPECT_EQ(call("proc_one", {1}, &result, 0), 0);
  EXPECT_EQ(result, 2u);
  expect_goes_on_as_before();
}

TEST_F(ProcedureRun, RefusedArgumentsAndStates) {
  proginf program{};
  program.prgminaddr = debuggee_symbol("proc_none");
  program.prmtsize = 6;  // not whole words
  const uint64_t words[1] = {0};
  program.prmtptr = words;
  EXPECT_EQ(dbqrprog(info_, 1, &program, &detail_), kTgtBadArgument);
  program.prmtsize = 0;
  program.prgminaddr = 0;
  EXPECT_EQ(dbqrprog(info_, 1, &program, &detail_), kTgtBadArgument);
  program.prgminaddr = debuggee_symbol("proc_none");
  EXPECT_EQ(dbqrprog(info_, 9, &program, &detail_), kTgtSystemCall);
  EXPECT_EQ(detail_, 21830);
  ASSERT_EQ(dbqrstrd(info_, 1, &detail_), 0);
  EXPECT_EQ(dbqrprog(info_, 1, &program, &detail_), kTgtWrongState);  // suspended
  ASSERT_EQ(dbqrrtrd(info_, 1, &detail_), 0);
  expect_goes_on_as_before();
}

TEST(ProcedureRunAtStart, RefusedRightAfterTheStart) {
  Started started("loop 1");
  ASSERT_EQ(started.result(), 0);
  ASSERT_EQ(started.event().type, kEventStarted);
  proginf program{};
  program.prgminaddr = debuggee_symbol("proc_none");
  int32_t detail = 0;
  EXPECT_EQ(dbqrprog(started.info(), 0, &program, &detail), kTgtWrongState);
  uint64_t address = 0;
  EXPECT_EQ(dbqrmalc(started.info(), 16, &address, &detail), kTgtWrongState);
}

TEST_F(ProcedureRun, PlantedAndOwnBreakpointsInsideTheRoutineDoNotEndTheRun) {
  // The breakpoint is stepped over: run from inside the replaced
  // instruction, the routine would go wrong or crash.
  const uint64_t planted = debuggee_symbol("proc_planted");
  ASSERT_EQ(started_->plant(planted), 0);
  const std::vector<uint64_t> before = registers();
  uint64_t result = 0;
  ASSERT_EQ(call("proc_through", {21}, &result), 0) << detail_;
  EXPECT_EQ(result, 1021u);
  EXPECT_EQ(registers(), before);
  uint8_t byte = 0;
  addrinf where{};
  where.addrs = planted;
  ASSERT_EQ(dbqrdata(info_, 0, &where, &byte, 1, &detail_), 0);
  EXPECT_EQ(byte, 0xCC);
  expect_goes_on_as_before();
}

// A routine that makes a thread: the creation waits for the event loop,
// which reports it at the next continue, and the run goes on to its return.
TEST_F(ProcedureRun, AThreadTheRoutineMakesIsReportedAfterTheRun) {
  const std::vector<uint64_t> before = registers();
  uint64_t result = 0;
  ASSERT_EQ(call("proc_makes_thread", {}, &result), 0) << detail_;
  EXPECT_EQ(result, 43u);
  EXPECT_EQ(registers(), before);
  std::vector<int32_t> seen = started_->run_to(kEventBreakpoint);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), kEventThreadCreated);
  EXPECT_EQ(seen.back(), kEventBreakpoint);
  EXPECT_EQ(started_->event().brakeaddrs, hit_me_);
  EXPECT_EQ(started_->run_to(kEventProcessEnded).back(), kEventProcessEnded);
  EXPECT_EQ(started_->event().exitcode, 7u);
}

TEST_F(ProcedureRun, AFatalSignalGivesEndedWithTheThreadPutBack) {
  const std::vector<uint64_t> before = registers();
  uint64_t result = 0;
  EXPECT_EQ(call("proc_segv", {}, &result), kTgtEndedDuringRun);
  EXPECT_EQ(registers(), before);
  // The signal died with the run: the program goes on untouched.
  expect_goes_on_as_before();
}

TEST(DebuggeeMemory, MappedInsideTheAllocatorZeroFilledAndUnmapped) {
  // The thread stands in free, inside the allocator whose lock a stopped
  // thread may hold: the mapping never calls into it.
  Started started("allocator");
  ASSERT_EQ(started.result(), 0);
  dbginf* info = started.info();
  ASSERT_EQ(started.plant(debuggee_symbol("hit_me")), 0);
  ASSERT_EQ(started.cont(), 0);
  addrinf at_hit_me{};
  at_hit_me.addrs = debuggee_symbol("hit_me");
  int32_t detail = 0;
  ASSERT_EQ(dbqrdbrk(info, 0, &at_hit_me, &detail), 0);
  uint64_t free_address = 0;
  ASSERT_EQ(dbqrfadr(info, "libc.so.6", "GlobalFree", &free_address), 0);
  ASSERT_EQ(started.plant(free_address), 0);
  ASSERT_EQ(started.cont(), 0);
  ASSERT_EQ(started.event().type, kEventBreakpoint);
  ASSERT_EQ(started.event().brakeaddrs, free_address);
  uint64_t address = 0;
  ASSERT_EQ(dbqrmalc(info, 10000, &address, &detail), 0) << detail;
  std::vector<uint8_t> bytes(10000, 0xFF);
  addrinf where{};
  where.addrs = address;
  ASSERT_EQ(dbqrdata(info, 0, &where, bytes.data(), 10000, &detail), 0);
  EXPECT_EQ(bytes, std::vector<uint8_t>(10000, 0));
  EXPECT_EQ(dbqrmalc(info, uint64_t{1} << 62, &address, &detail), kTgtNoSystemMemory);
  ASSERT_EQ(dbqrmfre(info, where.addrs, &detail), 0) << detail;
  // Unmapped, and a second release or a foreign address unmaps nothing.
  EXPECT_NE(dbqrdata(info, 0, &where, bytes.data(), 1, &detail), 0);
  EXPECT_EQ(dbqrmfre(info, where.addrs, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrmfre(info, debuggee_symbol("hit_me"), &detail), kTgtBadArgument);
  ASSERT_EQ(dbqrdbrk(info, 0, &where, &detail), kTgtNoBreakpoint);
  addrinf at_malloc{};
  at_malloc.addrs = free_address;
  ASSERT_EQ(dbqrdbrk(info, 0, &at_malloc, &detail), 0);
  EXPECT_EQ(started.run_to(kEventProcessEnded).back(), kEventProcessEnded);
}

}  // namespace
