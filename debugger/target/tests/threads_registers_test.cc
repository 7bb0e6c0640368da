// Registers and suspensions of the threads of a program stopped at a
// breakpoint.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <regex>
#include <string>

#include "debugger/target/tests/live_support.h"

using namespace dbgtarget_test;

namespace {

class AtBreakpoint : public ::testing::Test {
 protected:
  void SetUp() override {
    started_ = std::make_unique<Started>("loop 2");
    ASSERT_EQ(started_->result(), 0);
    ASSERT_EQ(started_->plant(hit_me_), 0);
    ASSERT_EQ(started_->cont(), 0);
    ASSERT_EQ(started_->event().type, kEventBreakpoint);
    info_ = started_->info();
  }
  regstr& regs() { return *info_->regs; }

  const uint64_t hit_me_ = debuggee_symbol("hit_me");
  std::unique_ptr<Started> started_;
  dbginf* info_ = nullptr;
  int32_t detail_ = 0;
};

TEST_F(AtBreakpoint, OnlyRegistersFlaggedExactlyOneAreWritten) {
  ASSERT_EQ(dbqrregi(info_, 1, &detail_), 0);
  EXPECT_EQ(regs().regi[kRegRdi], 1u);  // hit_me(1)
  const uint64_t rsp = regs().regi[kRegRsp];
  // Nothing flagged: the context is written back unchanged.
  ASSERT_EQ(dbqrregu(info_, 1, &detail_), 0);
  regs().regi[kRegRdi] = 5;
  regs().regi[kRegRsp] = 0;
  regs().changed[kRegRdi] = 1;
  regs().changed[kRegRsp] = 2;  // neither written nor cleared
  ASSERT_EQ(dbqrregu(info_, 1, &detail_), 0);
  EXPECT_EQ(regs().changed[kRegRdi], 0);
  EXPECT_EQ(regs().changed[kRegRsp], 2);
  ASSERT_EQ(dbqrregi(info_, 1, &detail_), 0);
  EXPECT_EQ(regs().regi[kRegRdi], 5u);
  EXPECT_EQ(regs().regi[kRegRsp], rsp);
  EXPECT_EQ(regs().changed[kRegRsp], 0);
  EXPECT_EQ(dbqrregi(info_, 9, &detail_), kTgtBadArgument);
}

TEST_F(AtBreakpoint, SuspendedTwiceNeedsTwoResumesAndAThirdIsRefused) {
  EXPECT_EQ(dbqrstrd(info_, 1, &detail_), 0);
  EXPECT_EQ(dbqrstrd(info_, 1, &detail_), 0);
  EXPECT_EQ(dbqrrtrd(info_, 1, &detail_), 0);
  thrdinf* thread = nullptr;
  ASSERT_EQ(dbqrgtrd(info_, 1, 1, &thread, &detail_), 0);
  EXPECT_EQ(thread->dwSuspendCount, 1u);
  EXPECT_EQ(dbqrrtrd(info_, 1, &detail_), 0);
  EXPECT_EQ(dbqrrtrd(info_, 1, &detail_), kTgtNotSuspended);
  EXPECT_EQ(dbqrstrd(info_, 0, &detail_), kTgtBadArgument);
  // The system's limit the count stood for: 127 suspensions.
  for (int i = 0; i < 127; ++i) ASSERT_EQ(dbqrstrd(info_, 1, &detail_), 0) << i;
  EXPECT_EQ(dbqrstrd(info_, 1, &detail_), kTgtSuspendedTooOften);
  for (int i = 0; i < 127; ++i) ASSERT_EQ(dbqrrtrd(info_, 1, &detail_), 0) << i;
  EXPECT_EQ(dbqrrtrd(info_, 1, &detail_), kTgtNotSuspended);
}

// The priority is the thread's nice value negated, as the system keeps it.
TEST_F(AtBreakpoint, PriorityIsTheNiceValueNegated) {
  const uint32_t thread = info_->threads->dwSysThreadId;
  ASSERT_EQ(setpriority(PRIO_PROCESS, thread, 5), 0);
  thrdinf* entry = nullptr;
  ASSERT_EQ(dbqrgtrd(info_, 1, 2, &entry, &detail_), 0);
  EXPECT_EQ(entry->nPriority, -5);
  ASSERT_EQ(started_->cont(), 0);
  ASSERT_EQ(started_->event().type, kEventBreakpoint);
  EXPECT_EQ(started_->event().priority, -5);
}

// The main thread's stack is the mapping the system labels "[stack]".
TEST_F(AtBreakpoint, AThreadsStackIsTheMappingOfItsStackPointer) {
  uint64_t low = 0, high = 0;
  ASSERT_EQ(dbqrstck(info_, 1, &low, &high, &detail_), 0);
  std::ifstream maps("/proc/" + std::to_string(info_->process_id) + "/maps");
  const std::regex stack_line(R"(^([0-9a-f]+)-([0-9a-f]+) .*\[stack\]$)");
  uint64_t labelled_low = 0, labelled_high = 0;
  for (std::string line; std::getline(maps, line);) {
    std::smatch m;
    if (std::regex_search(line, m, stack_line)) {
      labelled_low = std::stoull(m[1], nullptr, 16);
      labelled_high = std::stoull(m[2], nullptr, 16);
    }
  }
  EXPECT_EQ(low, labelled_low);
  EXPECT_EQ(high, labelled_high);
  ASSERT_EQ(dbqrregi(info_, 1, &detail_), 0);
  EXPECT_LE(low, regs().regi[kRegRsp]);
  EXPECT_GT(high, regs().regi[kRegRbp]);

  EXPECT_EQ(dbqrstck(info_, 0, &low, &high, &detail_), kTgtBadArgument);
  EXPECT_EQ(dbqrstck(info_, 9, &low, &high, &detail_), kTgtBadArgument);
  EXPECT_EQ(dbqrstck(info_, 1, nullptr, &high, &detail_), kTgtBadArgument);
  // A stack pointer in no mapping: the system cannot tell.
  regs().regi[kRegRsp] = 8;
  regs().changed[kRegRsp] = 1;
  ASSERT_EQ(dbqrregu(info_, 1, &detail_), 0);
  EXPECT_EQ(dbqrstck(info_, 1, &low, &high, &detail_), kTgtSystemCall);
  EXPECT_EQ(detail_, 23400);
}

TEST_F(AtBreakpoint, MovingTheInstructionPointerDropsTheStepOver) {
  // Moved past the call's breakpoint to hit_me's return: the second call
  // still stops, as the breakpoint stayed planted.
  addrinf where{};
  where.addrs = hit_me_;
  EXPECT_EQ(dbqrskip(info_, 1, 0, &where, &detail_), 0);
  EXPECT_EQ(info_->threads->step_over_pending, 0);
  EXPECT_EQ(dbqrskip(info_, 1, 2, &where, &detail_), kTgtBadArgument);
  // The thread stands on the breakpoint again without a step over: the
  // continue hits it once more at once.
  ASSERT_EQ(started_->cont(), 0);
  EXPECT_EQ(started_->event().type, kEventBreakpoint);
  EXPECT_EQ(started_->event().brakeaddrs, hit_me_);
  ASSERT_EQ(started_->cont(), 0);
  EXPECT_EQ(started_->event().type, kEventBreakpoint);
  ASSERT_EQ(started_->cont(), 0);
  EXPECT_EQ(started_->event().type, kEventProcessEnded);
  EXPECT_EQ(started_->event().exitcode, 7u);
}

}  // namespace
