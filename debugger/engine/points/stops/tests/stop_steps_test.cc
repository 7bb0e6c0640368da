// Pending stops taken back step by step, on a thread table made here:
// which thread comes first, which kinds are reported and how often.
#include "debugger/engine/points/stops/run_to_stop.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

class StopStepsTest : public EngineTest {
 protected:
  StopStepsTest() {
    call([&] { ses_run().threads = thr_table_create(3); });
  }
  // A live thread with a pending stop of `kind`.
  thr_node* thread_with_stop(uint32_t thread, uint16_t kind) {
    thr_node* node = nullptr;
    call([&] {
      node = thr_new_node(3, thread, thread + 100);
      thr_set_stop(&node->entry, 1, kind, nullptr, 0, nullptr, 0, 0, 0, 0);
      thr_classify(&node->entry);
      thr_insert(ses_run().threads, node);
    });
    return node;
  }
  // The EVT types reported until nothing is pending.
  std::vector<int> drain() {
    std::vector<int> types;
    call([&] {
      for (int i = 0; i < 10; ++i) {
        EVT evt{};
        if (evt_run_to_stop(&evt, 0) == 0) break;
        types.push_back(evt.type);
      }
    });
    return types;
  }
};

TEST_F(StopStepsTest, AnEndedThreadComesBeforeTheStopOfALiveOne) {
  thread_with_stop(1, kStopThreadCreated);
  thr_node* ended = thread_with_stop(2, kStopThreadEnded);
  call([&] { thr_end_node(ses_run().threads, ended); });
  stop_record* first = nullptr;
  call([&] { first = evt_next_stop(ses_run().threads); });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->thread, 2u);
  EXPECT_EQ(first->kind, kStopThreadEnded);
  EXPECT_EQ(first->step, 0);
}

TEST_F(StopStepsTest, AThreadEndIsReportedOnceAndItsEntryThenRemoved) {
  thread_with_stop(4, kStopThreadEnded);
  EXPECT_THAT(drain(), ::testing::ElementsAre(kEvtThreadEnded));
  EXPECT_EQ(thr_table_find(ses_run().threads, 4), nullptr);
}

TEST_F(StopStepsTest, NoticesTheFramesConsumeAreNeverReported) {
  for (uint16_t kind = 10; kind <= 13; ++kind) thread_with_stop(kind, kind);
  EXPECT_TRUE(drain().empty());
  for (uint32_t thread = 10; thread <= 13; ++thread) {
    thr_node* node = thr_table_find(ses_run().threads, thread);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(thr_has_stop(&node->entry)) << thread;
    EXPECT_NE(node->entry.flags & kThreadRunning, 0) << "it left stopped";
  }
}

TEST_F(StopStepsTest, EachKindIsReportedAsItsEventType) {
  const std::pair<uint16_t, int> cases[] = {
      {kStopPresent, kEvtProgramStarted}, {kStopThreadCreated, kEvtThreadStarted},
      {kStopLastChance, kEvtLastChance},  {kStopFirstChance, kEvtFirstChance},
      {kStopInterrupted, kEvtInterrupted},
  };
  uint32_t thread = 20;
  for (auto [kind, type] : cases) {
    SCOPED_TRACE(kind);
    thread_with_stop(++thread, kind);
    EXPECT_THAT(drain(), ::testing::ElementsAre(type));
  }
}

}  // namespace
}  // namespace debugengine::testing
