// The thread table: containers by state, priority order within a bucket,
// walks by select bits, pending stops and the step a SKIP leaves behind.
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/program_model/threads/stop_modules.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

class ThreadTableTest : public TargetTest {
 protected:
  // The session's table: the frames find a thread's entry there.
  ThreadTableTest() {
    call([&] { table_ = thr_table_create(3); });
    ses_run().threads = table_;
  }

  // A node of `thread` with `priority`, classified and inserted.
  thr_node* add(uint32_t thread, int32_t priority = 0, uint32_t suspend_count = 0, uint16_t stop_kind = 1) {
    // The state is filled in before thr_classify, which picks the class from suspend count and
    // stop kind, and before thr_insert, which needs that class and the priority. By default the
    // node is stopped; a suspend count makes it suspended, and stop kind 0 without one makes it
    // running. The system id is the thread number plus 1000.
    thr_node* node = nullptr;
    call([&] {
      node = thr_new_node(3, thread, thread + 1000);
      node->entry.state->priority = priority;
      node->entry.state->suspend_count = suspend_count;
      node->entry.state->stop_kind = stop_kind;
      thr_classify(&node->entry);
      thr_insert(table_, node);
    });
    return node;
  }

  static std::vector<uint32_t> chain(thr_node* node) {
    std::vector<uint32_t> threads;
    for (; node != nullptr; node = node->next) threads.push_back(node->entry.thread);
    return threads;
  }

  // The walk's visits, result and count with a callback answering
  // `answers` in turn (1 after they run out).
  struct walked {
    std::vector<uint32_t> threads;
    int result;
    uint32_t count;
  };
  // With the answers {1, 2} the first visit goes on and the second answers 2; a visit after the
  // last listed answer gets 1, so an empty list walks everything selected.
  walked walk(uint16_t select, std::vector<int> answers = {}) {
    struct data {
      std::vector<uint32_t> threads;
      std::vector<int> answers;
    } seen{{}, answers};
    walked out{};
    call([&] {
      out.result = thr_table_walk(
          table_, select,
          [](uint32_t thread, void* raw) {
            // The callback captures nothing, so its record of visits and answers comes in through
            // the untyped pointer.
            auto* d = static_cast<data*>(raw);
            d->threads.push_back(thread);
            // The visit is already recorded here, so the nth visit reads answer n - 1.
            return d->threads.size() <= d->answers.size() ? d->answers[d->threads.size() - 1] : 1;
          },
          &seen, &out.count);
    });
    out.threads = seen.threads;
    return out;
  }

  thr_table* table_ = nullptr;
};

// Thread 3 goes before thread 1 and thread 5 before thread 2, since a new node stops at the first
// one of equal priority. Thread 4, at -3, passes them all and ends the chain.
TEST_F(ThreadTableTest, ABucketIsOrderedByPriorityAndTheNewestOfEqualsComesFirst) {
  add(1, 0);
  add(2, 5);
  add(3, 0);
  add(4, -3);
  add(5, 5);
  EXPECT_THAT(chain(table_->stopped->buckets[0]), ::testing::ElementsAre(5, 2, 3, 1, 4));
  EXPECT_THAT(walk(4).threads, ::testing::ElementsAre(5, 2, 3, 1, 4));
}

TEST_F(ThreadTableTest, ThreadsAreBucketedByTheirIdentifierUnsigned) {
  add(8, 0, 1);
  add(16, 0, 0, 0);
  add(0xFFFFFFF8u, 0, 1);  // negative as a signed number
  add(9, 0, 0, 0);
  // Both threads have priority 0, so the later one, 0xFFFFFFF8, comes first. Its remainder is 0
  // like that of 8, while 9 falls into bucket 1.
  EXPECT_THAT(chain(table_->suspended->buckets[0]), ::testing::ElementsAre(0xFFFFFFF8u, 8));
  EXPECT_THAT(chain(table_->running->buckets[0]), ::testing::ElementsAre(16));
  EXPECT_THAT(chain(table_->running->buckets[1]), ::testing::ElementsAre(9));
  thr_node* found = nullptr;
  call([&] { found = thr_table_find(table_, 0xFFFFFFF8u); });
  ASSERT_NE(found, nullptr);
  // A successful find leaves its node in the table as the first candidate for the next lookup.
  EXPECT_EQ(table_->last_found, found);
}

TEST_F(ThreadTableTest, ContainersFollowTheStateAndWalksTheSelectBits) {
  thr_node* stopped = add(1);
  thr_node* suspended = add(2, 0, 1);
  thr_node* running = add(3, 0, 0, 0);
  thr_node* ending = add(4, 0, 0, 0);
  // A new node carries the stopped class from the start, so classifying a stopped thread leaves
  // its flags as they were.
  EXPECT_EQ(stopped->entry.flags, kNewThreadFlags);
  EXPECT_EQ(suspended->entry.flags & kThreadClasses, kThreadSuspended);
  EXPECT_EQ(running->entry.flags & kThreadClasses, kThreadRunning);
  call([&] { thr_end_node(table_, ending); });
  // Ending a thread takes away its live and class bits but keeps the others, here the hold flag.
  EXPECT_EQ(ending->entry.flags, kThreadHold | kThreadEnded);
  EXPECT_THAT(chain(table_->ended->buckets[0]), ::testing::ElementsAre(4));

  // Bit 4 selects the live containers and bit 8 the ended one, so 12 is both. The visits go
  // through stopped, suspended, running and ended in that order.
  EXPECT_THAT(walk(12).threads, ::testing::ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(walk(8).threads, ::testing::ElementsAre(4));
  // An ended entry left in a live container is still never passed to a
  // walk of live threads.
  running->entry.flags = kThreadEnded;
  walked live = walk(4);
  EXPECT_THAT(live.threads, ::testing::ElementsAre(1, 2));
  EXPECT_EQ(live.count, 2u);
  EXPECT_EQ(live.result, 1);
}

TEST_F(ThreadTableTest, ACallbackStopsTheWalkWith0OrWith100) {
  add(1);
  add(2, 0, 1);
  add(3, 0, 0, 0);
  // The second visit answers 2, which ends the walk with 100. The visit that stops a walk is made
  // but not counted, so two threads were seen and the count is 1.
  walked stopped = walk(4, {1, 2});
  EXPECT_EQ(stopped.result, 100);
  EXPECT_EQ(stopped.count, 1u) << "counted before the stop";
  EXPECT_THAT(stopped.threads, ::testing::ElementsAre(1, 2));
  // Here the third visit answers 0, and the walk returns that 0 with the two visits before it
  // counted.
  walked ended = walk(4, {1, 1, 0});
  EXPECT_EQ(ended.result, 0);
  EXPECT_EQ(ended.count, 2u);
}

TEST_F(ThreadTableTest, LookupsTryTheCachedNodesAndADroppedNodeIsForgotten) {
  add(1);
  thr_node* second = add(2, 0, 0, 0);
  int selected = -1;
  call([&] { selected = thr_select(table_, 2); });
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(table_->selected_node, second);
  call([&] { selected = thr_select(table_, 0); });
  EXPECT_EQ(selected, 0);
  // With the selection given up by thread 0, the stop node decides which thread is current.
  table_->stop_node = second;
  EXPECT_EQ(thr_current(table_), 2u);

  // Starts as non-null, so that the null checked below can only come from the lookup. The table
  // must drop its cached pointers along with the node, or the lookup could return freed memory.
  thr_node* found = second;
  call([&] {
    thr_drop_node(table_, second);
    found = thr_table_find(table_, 2);
  });
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(table_->stop_node, nullptr);
  EXPECT_EQ(thr_current(table_), 0u);
}

TEST_F(ThreadTableTest, TheHoldFlagAndItsReleaseExcludeEachOther) {
  thr_entry* entry = &add(1)->entry;
  thr_set_hold(entry, 0);
  EXPECT_EQ(entry->flags & (kThreadHold | kThreadReleased), kThreadReleased);
  thr_set_hold(entry, 1);
  EXPECT_EQ(entry->flags & (kThreadHold | kThreadReleased), kThreadHold);
}

TEST_F(ThreadTableTest, AStopAtTheSkipAddressStartsAtStep2OnceOnly) {
  thr_entry* entry = &add(1, 0, 0, 0)->entry;
  entry->state->skip_address = 0x401000;
  tgt_location there{};
  there.address = 0x401000;
  // The stop is a breakpoint at the very address the thread was skipped to, so it starts at step 2
  // and uses up the skip address. The last four numbers are the suspend count, the two words and
  // the priority.
  call([&] { thr_set_stop(entry, 7, kStopBreakpoint, &there, 0, nullptr, 2, 3, 4, 6); });
  EXPECT_EQ(entry->state->stop_step, 2);
  EXPECT_EQ(entry->state->skip_address, 0u);
  EXPECT_EQ(entry->state->stop_serial, 7u);
  EXPECT_EQ(entry->state->stop_location.address, 0x401000u);
  EXPECT_EQ(thr_suspend_count(entry), 2u);
  EXPECT_EQ(thr_word_2(entry), 4u);
  EXPECT_EQ(thr_priority(entry), 6);

  // The skip address is 0 by now, so the same place no longer matches and the stop starts at step
  // 0.
  call([&] { thr_set_stop(entry, 8, kStopBreakpoint, &there, 0, nullptr, 0, 0, 0, 0); });
  EXPECT_EQ(entry->state->stop_step, 0) << "the next event there is handled in full";

  // Another kind of stop there clears the address but starts at step 0.
  entry->state->skip_address = 0x401000;
  call([&] { thr_set_stop(entry, 9, 7, &there, 0, nullptr, 0, 0, 0, 0); });
  EXPECT_EQ(entry->state->stop_step, 0);
  EXPECT_EQ(entry->state->skip_address, 0u);
}

TEST_F(ThreadTableTest, ClearingAStopFreesWhatItOwns) {
  thr_entry* entry = &add(1, 0, 0, 0)->entry;
  counted_text* name = nullptr;
  stop_module* modules = nullptr;
  call([&] {
    name = svc_cstr_to_text("libx.so", 3);
    modules = static_cast<stop_module*>(svc_alloc(sizeof(stop_module), kSessionPool, 1, 0));
    modules->load_name = svc_cstr_to_text("libx.so", 3);
    // The entry copies the location's texts but takes over the module list itself. The caller
    // keeps ownership of name and must not free modules afterwards.
    tgt_location named{name, nullptr, nullptr, 0, 0x500000};
    thr_set_stop(entry, 1, kStopModulesLoaded, &named, 0, modules, 0, 0, 0, 0);
  });
  EXPECT_TRUE(thr_has_stop(entry));
  EXPECT_NE(entry->state->stop_location.module, name) << "the entry keeps a copy";
  call([&] { thr_clear_stop(entry); });
  EXPECT_FALSE(thr_has_stop(entry));
  EXPECT_EQ(entry->state->stop_data, nullptr);
  EXPECT_EQ(entry->state->stop_location.module, nullptr);
  // The module list went back to the pool: freeing it again is refused.
  EXPECT_EQ(call([&] { svc_free(modules); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(16111u));
}

TEST_F(ThreadTableTest, FreeingTheTableGivesBackEveryBlockOfItsEntries) {
  thr_table* own = nullptr;
  // Pool 4 holds nothing but this table, so it must be empty at the end. The name is made in pool
  // 2, which means that any text found in pool 4 is a copy made for an entry.
  call([&] {
    own = thr_table_create(4);
    counted_text* name = svc_cstr_to_text("libx.so", 2);
    tgt_location named{name, name, nullptr, 4, 0x500000};
    for (uint32_t thread : {1u, 9u, 17u}) {
      thr_node* node = thr_new_node(4, thread, thread);
      // Thread 9 gets a suspend count of 1 and thread 1 stays stopped, while thread 17 is ended
      // below. The free therefore has to empty three different containers.
      thr_set_stop(&node->entry, thread, 7, &named, 0, nullptr, thread == 9 ? 1 : 0, 0, 0, 0);
      thr_classify(&node->entry);
      thr_insert(own, node);
    }
    thr_end_node(own, thr_table_find(own, 17));
  });
  ASSERT_FALSE(pool_chunks(4).empty());
  call([&] { thr_table_free(own); });
  EXPECT_TRUE(pool_chunks(4).empty()) << "nodes, states, their locations' texts, containers, table";
}

TEST_F(ThreadTableTest, AnEndedThreadTakesNoStopAndAnEntryWithoutStateHasNoValues) {
  thr_node* node = add(1, 0, 0, 0);
  call([&] { thr_end_node(table_, node); });
  // The abort ends the call early, which call() reports as -1, and its number lands among the
  // internal errors.
  EXPECT_EQ(call([&] { thr_set_stop(&node->entry, 1, 7, nullptr, 0, nullptr, 0, 0, 0, 0); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(10858u));

  // The values are thread, pool, flags and state. With a null state the readers answer 0, null or
  // false instead of failing.
  thr_entry bare{5, 3, kNewThreadFlags, nullptr};
  EXPECT_EQ(thr_suspend_count(&bare), 0u);
  EXPECT_EQ(thr_priority(&bare), 0);
  EXPECT_EQ(thr_stop_info(&bare), nullptr);
  EXPECT_FALSE(thr_has_stop(&bare));
  // The node is live but has no class bit, so no container can be chosen for it and thr_insert
  // aborts.
  thr_node without_class{nullptr, {5, 3, kThreadLive, nullptr}};
  // Forgets the error of the refused stop, so that the next check sees 10811 alone.
  front_end::messages.clear();
  EXPECT_EQ(call([&] { thr_insert(table_, &without_class); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(10811u));
}

// The table over the live thread of a real program under debug.
TEST_F(ThreadTableTest, SuspensionMovesTheThreadAndSkipPassesItsStop) {
  const std::string debuggee = fixture("dbgdebuggee");
  ASSERT_EQ(start(debuggee, "loop 3"), 0);
  tgt_location at{};
  at.address = nm_value(debuggee, "hit_me");
  call([&] { eng_set_break(&at); });
  target_event stop{};
  ASSERT_EQ(run_to(kTargetBreakpoint, &stop).back(), kTargetBreakpoint);

  thr_node* node = nullptr;
  call([&] {
    node = thr_new_node(3, stop.thread, stop.sys_thread_id);
    // The stop is set before classifying, so the node starts in the stopped container, as the real
    // thread is stopped at the breakpoint.
    thr_set_stop(&node->entry, 1, kStopBreakpoint, &at, 0, nullptr, 0, 0, 0, 0);
    thr_classify(&node->entry);
    thr_insert(table_, node);
  });
  int suspended = -1, resumed = -1;
  // The thread still has its stop, but suspension takes precedence in the class. When the count
  // returns from 1 to 0, the pending stop makes it stopped again.
  call([&] { suspended = thr_suspend_node(table_, node); });
  EXPECT_EQ(suspended, 0);
  EXPECT_EQ(thr_suspend_count(&node->entry), 1u);
  EXPECT_EQ(node->entry.flags & kThreadClasses, kThreadSuspended);
  EXPECT_EQ(table_->suspension_changed, 1u);
  call([&] { resumed = thr_resume_node(table_, node); });
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(node->entry.flags & kThreadClasses, kThreadStopped) << "the stop is still pending";
  // The count is already 0, so the target refuses. The refusal comes back before anything in the
  // node or table is changed.
  call([&] { resumed = thr_resume_node(table_, node); });
  EXPECT_EQ(resumed, 8) << "the target's refusal, returned";

  tgt_location onward{};
  onward.address = nm_value(debuggee, "all_running");
  int skipped = -1;
  // The skip drops the pending stop and remembers the new address. A breakpoint stop arriving
  // there is then taken as already passed in part and starts at step 2.
  call([&] { skipped = thr_skip_stop(&node->entry, &onward); });
  EXPECT_EQ(skipped, 1);
  EXPECT_FALSE(thr_has_stop(&node->entry));
  EXPECT_EQ(node->entry.state->skip_address, onward.address);
  EXPECT_EQ(node->entry.state->stop_location.address, onward.address) << "refreshed with its place";
  call([&] { thr_set_stop(&node->entry, 2, kStopBreakpoint, &onward, 0, nullptr, 0, 0, 0, 0); });
  EXPECT_EQ(node->entry.state->stop_step, 2);
}

TEST_F(ThreadTableTest, ARuntimeRequestStopGetsThePlaceOfItsDatum) {
  const std::string debuggee = fixture("dbgdebuggee");
  ASSERT_EQ(start(debuggee, "loop 1"), 0);
  // Uses the real thread of the started program rather than an invented number, with no stop
  // pending yet.
  thr_entry* entry = &add(started_.thread, 0, 0, 0)->entry;
  const uint64_t counter = nm_value(debuggee, "counter");
  // Address 1 is a marker: if it turned up in the entry, the location passed in would have been
  // used instead of the datum's.
  tgt_location ignored{};
  ignored.address = 1;
  call([&] { thr_set_stop(entry, 1, 15, &ignored, counter, nullptr, 0, 0, 0, 0); });
  EXPECT_EQ(entry->state->stop_location.address, counter);
  EXPECT_EQ(entry->state->stop_datum, counter);
}

}  // namespace
}  // namespace debugengine::testing
