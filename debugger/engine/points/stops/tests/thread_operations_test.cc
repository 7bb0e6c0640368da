// The thread operations of the API on a started program's one thread and
// on a thread the table does not hold.
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

TEST_F(SessionTest, TheThreadOperationsActOnTheTablesEntries) {
  ASSERT_EQ(start("loop 1"), 0);
  ASSERT_EQ(tlt_->count, 1u);
  const uint32_t thread = tlt_->threads[0];
  const uint32_t missing = thread + 1000;
  run_in_entry_frame(session_, nullptr, [&] {
    EXPECT_EQ(thr_count(0), 1u);
    EXPECT_EQ(thr_count(8), 0u) << "no thread has ended";
    uint32_t id = 0, count = 9, w1 = 9, w2 = 9;
    EXPECT_EQ(thr_state_id(thread, &id), 1);
    EXPECT_EQ(id, process_id_) << "the main thread's system identifier";
    EXPECT_EQ(thr_suspend_count(thread, &count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(thr_state_pair(missing, &w1, &w2), 0);
    EXPECT_EQ(w1, 9u) << "untouched";
    EXPECT_NE(thr_frame_list(thread), nullptr);
    EXPECT_EQ(thr_frame_list(missing), nullptr);

    EXPECT_EQ(thr_suspend(thread), 1);
    EXPECT_EQ(thr_suspend(thread), 2);
    EXPECT_EQ(thr_resume(thread), 1);
    EXPECT_EQ(thr_resume(thread), 0);
    EXPECT_EQ(thr_suspend(missing), -1);
    EXPECT_EQ(thr_resume(missing), -1);

    EXPECT_EQ(thr_set_hold(thread, 0), 1);
    EXPECT_EQ(thr_attributes(thread) & kThreadHold, 0);
    EXPECT_EQ(thr_set_hold(missing, 1), 0);

    EXPECT_EQ(thr_check_selectable(0), 0);
    EXPECT_EQ(thr_check_selectable(missing), 1);
    EXPECT_EQ(thr_selected(), missing);
    EXPECT_EQ(ses_run().ccd->count, 19) << "a thread the table lacks: neither live nor ended";
    EXPECT_EQ(thr_check_selectable(thread), 1);
    EXPECT_EQ(ses_run().ccd->count, 22) << "the thread of the current stop: the start's list again";
    return int16_t{0};
  });
  EXPECT_EQ(run().evt.type, kEvtProcessEnded) << "the thread runs again";
}

}  // namespace
}  // namespace debugengine::testing
