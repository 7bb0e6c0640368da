// The thread list without a debuggee: numbering, suspension counts, the
// information flags, and the deferred event queue.
#include <gtest/gtest.h>

#include <vector>

#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/interrupt.h"
#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/testing/stopped_target.h"
#include "debugger/target/threads/thread_list.h"
#include "outside/dbgalloc/dbgalloc.h"

using namespace dbgtarget;

namespace {

// Drives the thread list, the choice of the reported thread and the event queue on a target block
// that has no process behind it. Each test starts with a fresh block from SetUp, fills it through
// add() and reads the results from the list, brk or state. TearDown frees the block and checks the
// allocation counters, so every test also checks that its entries are released properly.
class ThreadList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before the block is made, so the counters checked in TearDown cover this test alone.
    dbgalloc_reset_counters();
    info_ = test_target::index_only_target();
    ASSERT_NE(info_, nullptr);
  }
  void TearDown() override {
    tgt_free_target(info_);
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
    EXPECT_EQ(dbgalloc_counters().bad_frees, 0u);
  }
  // Takes a system id and returns the number the list gave the thread. The entry belongs to the
  // target from then on and goes with it in TearDown.
  uint32_t add(uint32_t system_id) {
    thrdinf* entry = tgt_new_thread(info_, system_id);
    EXPECT_NE(entry, nullptr);
    tgt_insert_thread(info_, entry);
    return entry->dwDBGThreadId;
  }
  dbginf* info_ = nullptr;
};

TEST_F(ThreadList, NumbersKeepRisingAfterEndsAndWrapToTheFirstFree) {
  for (uint32_t id = 100; id < 105; ++id) add(id);
  EXPECT_EQ(tgt_remove_thread(info_, 3), 0);
  EXPECT_EQ(tgt_remove_thread(info_, 3), -1);
  // Number 3 is free again, but numbering goes on from the last one given, 5, so the new thread
  // gets 6.
  EXPECT_EQ(add(200), 6u);
  // The list stays sorted: 1 2 4 5 6.
  uint32_t expected[] = {1, 2, 4, 5, 6};
  int i = 0;
  for (const thrdinf* entry = info_->threads; entry != nullptr; entry = entry->next) EXPECT_EQ(entry->dwDBGThreadId, expected[i++]);
  tgt_free_threads(info_);
  info_->state->last_thread_number = 0;
  add(1);
  add(2);
  // With the counter at its maximum the next number wraps; 1 and 2 are taken, so the thread gets
  // 3.
  info_->state->last_thread_number = 0xFFFFFFFFu;
  EXPECT_EQ(add(3), 3u);
  EXPECT_EQ(tgt_dbg_id_of(info_, 3), 3u);
  // Thread 3 exists under both its number and its system id, so the null comes from the unknown
  // lookup mode 7.
  EXPECT_EQ(tgt_find_thread(info_, 3, 7), nullptr);
}

TEST_F(ThreadList, MarkedSuspensionsAreUndoneExactlyAndUserOnesSurvive) {
  add(10);
  add(11);
  thrdinf* first = tgt_find_thread(info_, 1, kByNumber);
  thrdinf* second = tgt_find_thread(info_, 2, kByNumber);
  EXPECT_EQ(tgt_suspend_thread(first), 0);  // a user's suspension, unmarked
  // The argument is a system id: 11 is the second thread, which stays at 0, while the first goes
  // from 1 to 2.
  tgt_suspend_others(info_, 11);
  EXPECT_EQ(first->suspend_count, 2u);
  EXPECT_EQ(second->suspend_count, 0u);
  tgt_suspend_all(info_);  // the marked one is not suspended twice
  EXPECT_EQ(first->suspend_count, 2u);
  EXPECT_EQ(second->suspend_count, 1u);
  // Takes back one marked suspension per thread: the first falls from 2 to the user's 1, the
  // second from 1 to 0.
  tgt_resume_marked(info_);
  EXPECT_EQ(first->suspend_count, 1u);
  EXPECT_EQ(second->suspend_count, 0u);
  EXPECT_EQ(tgt_resume_thread(second), 0);  // not suspended: the count stays 0
}

TEST_F(ThreadList, InformationFlagsAboveEightAreRefusedAndEightGathersNothing) {
  add(10);
  thrdinf* out = nullptr;
  int32_t detail = 0;
  EXPECT_EQ(dbqrgtrd(info_, 0, 16, &out, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrgtrd(info_, 0, 8, &out, &detail), 0);
  EXPECT_EQ(out, info_->threads);
  EXPECT_EQ(out->reserved[0], 0u);
  // The flags are valid here; the call is refused because the list has no thread 9.
  EXPECT_EQ(dbqrgtrd(info_, 9, 0, &out, &detail), kTgtBadArgument);
}

// The thread a stop report names: the thread current at the last continue
// while it runs free, else the last one that does, else the current one
// (or the first) with its suspension count; 1 with an empty list.
TEST_F(ThreadList, TheReportedThreadIsTheCurrentOneOrTheLastThatRunsFree) {
  tgt_pick_thread(info_);
  EXPECT_EQ(info_->brk.dwDBGThreadId, 1u);
  EXPECT_EQ(info_->brk.system_thread_id, 1u);
  for (uint32_t id = 910001; id <= 910003; ++id) add(id);
  struct Row {
    uint32_t current, pending_removal;
    std::vector<uint32_t> suspended;
    uint32_t chosen, suspend_count;
  } rows[] = {
      {2, 0, {}, 2, 0},        {2, 0, {2}, 3, 0},      {0, 0, {}, 3, 0},     {2, 2, {}, 3, 0},
      {2, 0, {3}, 2, 0},       {2, 0, {1, 2, 3}, 2, 1}, {0, 0, {1, 2, 3}, 1, 1},
  };
  for (const Row& row : rows) {
    // Counts left by the previous row would change which threads run free.
    for (thrdinf* entry = info_->threads; entry != nullptr; entry = entry->next) entry->suspend_count = 0;
    for (uint32_t number : row.suspended) tgt_find_thread(info_, number, kByNumber)->suspend_count = 1;
    info_->state->current_at_continue = row.current;
    // A thread pending removal is passed over even when current and not suspended: the fourth row
    // names 3 instead of 2.
    info_->state->pending_removal = row.pending_removal;
    info_->brk = {};
    tgt_pick_thread(info_);
    EXPECT_EQ(info_->brk.dwDBGThreadId, row.chosen) << row.current << " " << row.suspended.size();
    // The ids were added in ascending order, so number n belongs to system id 910000 + n.
    EXPECT_EQ(info_->brk.system_thread_id, 910000 + row.chosen);
    EXPECT_EQ(info_->brk.suspend_count, row.suspend_count);
  }
  info_->state->pending_removal = 0;
}

TEST_F(ThreadList, QueuedEventsComeOutOldestFirst) {
  for (uint32_t id = 1; id <= 3; ++id) {
    debug_event event{};
    event.thread_id = id;
    ASSERT_EQ(tgt_queue_event(info_->state, event, static_cast<int32_t>(id) * 10), 0);
  }
  debug_event event{};
  int32_t value = 0;
  for (uint32_t id = 1; id <= 3; ++id) {
    ASSERT_TRUE(tgt_take_event(info_->state, &event, &value));
    EXPECT_EQ(event.thread_id, id);
    EXPECT_EQ(value, static_cast<int32_t>(id) * 10);
  }
  EXPECT_FALSE(tgt_take_event(info_->state, &event, &value));
  // The tail has to be cleared with the last event, since the next one queued must start a new
  // list.
  EXPECT_EQ(info_->state->queue_tail, nullptr);
  // What is still queued at the end is freed with the block.
  ASSERT_EQ(tgt_queue_event(info_->state, event, 0), 0);
}

}  // namespace
