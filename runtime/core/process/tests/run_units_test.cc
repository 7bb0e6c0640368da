/*
 * Exercises the pool of run units: QTR1GRCB makes, looks up or frees the calling thread's RCB,
 * COB_GETRUNIT hands it out and unbinds it, and COB_SETRUNIT binds a free one to the calling
 * thread. One helper takes units and leaves them unbound; the other binds each again, because
 * GRCB_FREE works on the bound unit. A thread must have nothing bound before it can take over a
 * unit. The last test covers the failures that end the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "platform/os/processes/process.h"
#include "testing/scoped_env.h"

namespace {

using RunUnitsTest = CoreTest;
using RunUnitsDeathTest = CoreTest;

// Takes `count` run units on this thread, unbinding each so that the next
// call makes a new one.
std::vector<RCB*> take_run_units(PCB* pcb, int count) {
  std::vector<RCB*> taken;
  for (int i = 0; i < count; ++i) {
    RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
    // This call does the unbinding, besides confirming which unit was bound; without it the next
    // GRCB_GET would return the same RCB.
    EXPECT_EQ(COB_GETRUNIT(), rcb);
    taken.push_back(rcb);
  }
  return taken;
}

// The calling thread must have no run unit on entry, or COB_SETRUNIT answers -2. A failed ASSERT
// leaves only this helper, with the remaining units not freed.
void free_run_units(PCB* pcb, const std::vector<RCB*>& run_units) {
  for (RCB* rcb : run_units) {
    ASSERT_EQ(COB_SETRUNIT(rcb), 0);
    pcb->vector.QTR1GRCB(GRCB_FREE);
  }
}

TEST_F(RunUnitsTest, EachThreadGetsItsOwnRunUnit) {
  RCB* mine = pcb_->vector.QTR1GRCB(GRCB_GET);
  EXPECT_STREQ(mine->eye_catcher, "RCB");
  EXPECT_EQ(mine->pcb, pcb_);
  EXPECT_EQ(mine->thread_id, platform::os::thread_id());
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_GET), mine);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), mine);
  std::thread([&] {
    EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
    RCB* theirs = pcb_->vector.QTR1GRCB(GRCB_GET);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirs->thread_id, platform::os::thread_id());
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
  }).join();
  pcb_->vector.QTR1GRCB(GRCB_FREE);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
}

TEST_F(RunUnitsTest, PoolGrowsPastItsFirstBlockAndReusesAnEmptiedBlock) {
  // Three blocks: the first two full, one run unit in the third.
  std::vector<RCB*> run_units = take_run_units(pcb_, 129);
  std::set<RCB*> distinct(run_units.begin(), run_units.end());
  EXPECT_EQ(distinct.size(), 129u);
  // The spread runs from the lowest to the highest start address. Sixty-four adjacent units span
  // 63 strides, so a limit of 128 RCB sizes leaves room for bookkeeping beside each unit.
  auto [low, high] = std::minmax_element(run_units.begin(), run_units.begin() + 64);
  auto spread = reinterpret_cast<char*>(*high) - reinterpret_cast<char*>(*low);
  EXPECT_LT(spread, static_cast<ptrdiff_t>(64 * 2 * sizeof(RCB))) << "the first 64 share one block";
  EXPECT_TRUE(run_units[64] < *low || run_units[64] > *high) << "the 65th opens a second block";

  // Emptying the second block keeps it as the spare; once the third block is
  // full, the spare serves the next request.
  std::vector<RCB*> second_block(run_units.begin() + 64, run_units.begin() + 128);
  free_run_units(pcb_, second_block);
  // The third block holds one unit, run_units[128]; 63 more fill its 64 places, so the request
  // after them has to come from the spare.
  std::vector<RCB*> third_block_rest = take_run_units(pcb_, 63);
  std::vector<RCB*> from_spare = take_run_units(pcb_, 1);
  EXPECT_NE(std::find(second_block.begin(), second_block.end(), from_spare[0]), second_block.end());

  free_run_units(pcb_, from_spare);
  free_run_units(pcb_, third_block_rest);
  // Indices 64 to 127 are left out because second_block already freed them.
  free_run_units(pcb_, std::vector<RCB*>(run_units.begin(), run_units.begin() + 64));
  free_run_units(pcb_, {run_units[128]});
}

TEST_F(RunUnitsTest, ARunUnitMovesToAnotherThread) {
  RCB* moved = nullptr;
  std::thread([&] {
    moved = pcb_->vector.QTR1GRCB(GRCB_GET);
    moved->return_code = 8;
    EXPECT_EQ(COB_GETRUNIT(), moved);
    EXPECT_EQ(COB_GETRUNIT(), nullptr);  // nothing bound any more
  }).join();
  ASSERT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
  EXPECT_EQ(COB_SETRUNIT(moved), 0);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), moved);
  EXPECT_EQ(moved->return_code, 8u);
  pcb_->vector.QTR1GRCB(GRCB_FREE);
}

TEST_F(RunUnitsTest, SetRunUnitAcceptsOnlyFreeRunUnitsOfThePool) {
  // Has the right eye catcher but lies on the stack, so its refusal shows that membership of the
  // pool is checked as well. The four bytes copied include the NUL.
  RCB forged{};
  std::memcpy(forged.eye_catcher, "RCB", 4);
  RCB other_eye{};
  std::memcpy(other_eye.eye_catcher, "RCX", 4);
  EXPECT_EQ(COB_SETRUNIT(nullptr), -1);
  EXPECT_EQ(COB_SETRUNIT(&other_eye), -1);
  EXPECT_EQ(COB_SETRUNIT(&forged), -1);

  RCB* pooled = take_run_units(pcb_, 1)[0];
  EXPECT_EQ(COB_SETRUNIT(reinterpret_cast<RCB*>(reinterpret_cast<char*>(pooled) + 8)), -1);
  // Bound to another thread: it must not be bound here as well.
  std::thread([&] { EXPECT_EQ(COB_SETRUNIT(pooled), 0); }).join();
  EXPECT_EQ(COB_SETRUNIT(pooled), -1);

  RCB* spare = take_run_units(pcb_, 1)[0];
  RCB* own = pcb_->vector.QTR1GRCB(GRCB_GET);
  EXPECT_EQ(COB_SETRUNIT(spare), -2);  // this thread has its own run unit
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), own);
  // The thread's own unit goes first, since free_run_units cannot bind spare while another is
  // bound.
  pcb_->vector.QTR1GRCB(GRCB_FREE);
  free_run_units(pcb_, {spare});
  // A freed run unit is no longer one of the pool's.
  EXPECT_EQ(COB_SETRUNIT(spare), -1);
}

TEST_F(RunUnitsTest, SingleThreadModeSharesOneRunUnit) {
  // The RCB has to exist before the mode is switched on: a GET in single-thread mode with none
  // there ends the run with QTR0931, as the death test shows.
  RCB* shared = pcb_->vector.QTR1GRCB(GRCB_GET);
  pcb_->single_thread = 1;
  // No process lock is taken: a thread holding the pool's lock blocks nobody.
  pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, LOCK_RCB_POOL, nullptr);
  std::thread([&] {
    EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), shared);
    EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_GET), shared);
  }).join();
  pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, LOCK_RCB_POOL, nullptr);
  pcb_->vector.QTR1GRCB(GRCB_FREE);
  pcb_->single_thread = 0;
}

// Global because the slot takes a plain function pointer, which cannot carry a captured vector.
std::vector<RCB*> logs_ended;
intptr_t record_log_end(intptr_t rcb, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  EXPECT_EQ(request, 6);
  logs_ended.push_back(reinterpret_cast<RCB*>(rcb));
  return 0;
}

TEST_F(RunUnitsTest, EndsTheExternalLogOfEveryRunUnitThatHasOne) {
  std::vector<RCB*> run_units = take_run_units(pcb_, 3);
  int log_state = 0;
  // Only the middle one of three unbound units gets a log, so the expected result needs a walk
  // over the pool, not a look at the calling thread's unit.
  run_units[1]->external_log = &log_state;
  pcb_->vector.QTR1MCLG = &record_log_end;
  logs_ended.clear();
  pcb_->vector.QTR1GRCB(GRCB_END_EXTERNAL_LOGS);
  EXPECT_EQ(logs_ended, std::vector<RCB*>{run_units[1]});
  free_run_units(pcb_, run_units);
}

TEST_F(RunUnitsTest, DestroyedPoolIsCreatedAgainOnDemand) {
  pcb_->vector.QTR1GRCB(GRCB_DESTROY_POOL);
  EXPECT_EQ(pcb_->rcb_pool, nullptr);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
  RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
  EXPECT_NE(pcb_->rcb_pool, nullptr);
  EXPECT_STREQ(rcb->eye_catcher, "RCB");
  pcb_->vector.QTR1GRCB(GRCB_FREE);
}

TEST_F(RunUnitsDeathTest, FailuresEndTheRunWithTheirMessage) {
  // The threadsafe style runs each statement in a re-executed copy of the test program, so the
  // damaged eye catcher, the changed flag and the destroyed pools never reach this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(pcb_->vector.QTR1GRCB(20), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(
      {
        RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
        rcb->eye_catcher[2] = 'X';
        pcb_->vector.QTR1GRCB(GRCB_FREE);
      },
      testing::ExitedWithCode(255), "QTR0010");
  EXPECT_EXIT(
      {
        pcb_->vector.QTR1GRCB(GRCB_GET);
        pcb_->vector.QTR1GRCB(GRCB_FREE);
        pcb_->single_thread = 1;
        pcb_->vector.QTR1GRCB(GRCB_GET);
      },
      testing::ExitedWithCode(255), "QTR0931");
  // Destroying the pool first forces GET to build a new one, which brings it to the heap creation
  // made to fail. The fault is set after the destroy, so that only the GET meets it.
  EXPECT_EXIT(
      {
        pcb_->vector.QTR1GRCB(GRCB_DESTROY_POOL);
        testing_support::ScopedEnv fault("COBPLAT_FAULT", "heap_create");
        pcb_->vector.QTR1GRCB(GRCB_GET);
      },
      testing::ExitedWithCode(255), "QTR0009I-U .*CODE=0xc");
  EXPECT_EXIT(
      {
        pcb_->vector.QTR1GRCB(GRCB_DESTROY_POOL);
        testing_support::ScopedEnv fault("COBPLAT_FAULT", "heap_allocate");
        pcb_->vector.QTR1GRCB(GRCB_GET);
      },
      testing::ExitedWithCode(255), "QTR0009I-U .*CODE=0xc");
}

}  // namespace
