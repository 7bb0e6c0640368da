/*
 * Checks the numbered process locks reached through the QTR1SSYC service: mutual exclusion,
 * repeated locking by the owner, and the two ways of failing. The TRY codes return a result and
 * fill in an error word, while the plain codes end the run with a message. Timeouts and abandoned
 * locks need a second thread, supplied by LockHolder, which holds a lock for its lifetime, and by
 * abandon, whose thread ends without unlocking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/core/tests/core_test_fixture.h"

namespace {

using ProcessLocksTest = CoreTest;
using ProcessLocksDeathTest = CoreTest;

// Each thread locks twice and unlocks twice, so the lock has to count its owner's entries. The
// yield between reading and writing the counter invites the other thread in; without exclusion,
// updates would be lost and the total would fall short of 2 x 200 = 400.
TEST_F(ProcessLocksTest, SerializeThreadsAndLetTheOwnerTakeTheLockAgain) {
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 200; ++i) {
      pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, LOCK_OBJECT_CREATION, nullptr);
      pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, LOCK_OBJECT_CREATION, nullptr);
      int seen = counter;
      std::this_thread::yield();
      counter = seen + 1;
      pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, LOCK_OBJECT_CREATION, nullptr);
      pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, LOCK_OBJECT_CREATION, nullptr);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 400);
}

// Holds a process lock on another thread until released.
class LockHolder {
 public:
  // Returns only when the other thread owns the lock, so a caller's next attempt is sure to meet a
  // held lock.
  LockHolder(PCB* pcb, int number) : thread_([=, this] {
      pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, number, nullptr);
      held_ = true;
      while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, number, nullptr);
    }) {
    while (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The flag must be set before the join, or the thread would never leave its loop and the join
  // would not return.
  ~LockHolder() {
    release_ = true;
    thread_.join();
  }

 private:
  // Declared before thread_ on purpose: members are initialized in this order, and the thread uses
  // both flags as soon as it starts.
  std::atomic<bool> held_{false}, release_{false};
  std::thread thread_;
};

void abandon(PCB* pcb, int number) {
  std::thread([=] { pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, number, nullptr); }).join();
}

TEST_F(ProcessLocksTest, ReportingCodesGiveTimeoutAbandonedAndFailure) {
  pcb_->thread_timeout = 50;
  // Preset to 99 so that the 0 expected below shows the call wrote the word: a timeout or an
  // abandoned lock is not a system error. Only the failed release leaves a nonzero value.
  uint32_t error = 99;
  {
    // The inner block limits the holder's life; at its end the lock is free again.
    LockHolder holder(pcb_, LOCK_RCB_POOL);
    EXPECT_EQ(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, LOCK_RCB_POOL, &error), -2);
    EXPECT_EQ(error, 0u);
  }
  abandon(pcb_, 40);
  error = 99;
  EXPECT_EQ(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, 40, &error), -1);
  EXPECT_EQ(error, 0u);
  // The abandoned wait made this thread the owner.
  EXPECT_EQ(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, 40, &error), 0);
  // Releasing a lock this thread does not hold.
  EXPECT_EQ(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, 40, &error), -3);
  EXPECT_NE(error, 0u);
}

// The same situations as with the TRY codes, but here each ends the process with 255 and message
// 34. The threadsafe style runs the statement in a freshly started test process, which suits
// children that create threads. Every case uses its own lock number.
TEST_F(ProcessLocksDeathTest, LockFailuresEndTheRunWithMessage34) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pcb_->thread_timeout = 50;
  EXPECT_EXIT(
      {
        LockHolder holder(pcb_, LOCK_RCB_POOL);
        pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, LOCK_RCB_POOL, nullptr);
      },
      testing::ExitedWithCode(255), "QTR0034I-U .*TIMEOUT");
  EXPECT_EXIT(
      {
        abandon(pcb_, 41);
        pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, 41, nullptr);
      },
      testing::ExitedWithCode(255), "QTR0034I-U .*ABANDONED");
  // 288 (0x120): the system's error for a release by a thread that is not the owner.
  EXPECT_EXIT(pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, 42, nullptr), testing::ExitedWithCode(255),
              "QTR0034I-U .*CODE=0x120 \\[PID:");
}

// Service code 6 is unknown; lock numbers 64 and -1 lie outside the table. Each is checked with a
// valid partner, so just one argument is wrong at a time.
TEST_F(ProcessLocksDeathTest, UnknownCodesAndNumbersAreInternalErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(pcb_->vector.QTR1SSYC(pcb_, 6, 0, nullptr), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, 64, nullptr), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, -1, nullptr), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");
}

}  // namespace
