// The flow trace's buffer and statement notification, fed by the
// category-13 point handler with frames made by hand.
#include <string>
#include <vector>

#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/tests/run_control_fixture.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class FlowTraceTest : public RunControlTest {
 protected:
  FlowTraceTest() { frames({frame(inner_, kDirectCaller)}); }

  int start(uint16_t kind, uint16_t keep) {
    int answer = -1;
    call([&] { answer = ftr_start(kind, keep); });
    return answer;
  }
  // Runs statement `n` (cycling through INNER's three) on the thread; the
  // handler's answer.
  int record(uint32_t n, EVT* evt = nullptr) {
    EVT own{};
    int answer = -1;
    call([&] { answer = ftr_record(kThread, inner_, 1, kInnerOffsets[n % 3], evt != nullptr ? evt : &own); });
    return answer;
  }
  void record_many(uint32_t count) {
    call([&] {
      EVT evt{};
      for (uint32_t n = 0; n < count; ++n) ftr_record(kThread, inner_, 1, kInnerOffsets[n % 3], &evt);
    });
  }
  // The used counts of the buffer's blocks, oldest first.
  std::vector<uint32_t> blocks() const {
    std::vector<ftr_block*> chain;
    for (ftr_block* at = ses_flow().newest; at != nullptr; at = at->older) chain.insert(chain.begin(), at);
    std::vector<uint32_t> used;
    for (size_t i = 0; i < chain.size(); ++i) {
      used.push_back(chain[i]->used);
      if (i + 1 < chain.size()) {
        EXPECT_EQ(chain[i]->newer, chain[i + 1]);
      }
    }
    return used;
  }
  bool wrapped() const { return (ses_flow().flags & kWrapped) != 0; }
};

struct buffer_case {
  uint16_t keep;
  uint32_t written;
  std::vector<uint32_t> blocks;  // used counts, oldest first
  bool wrapped;
};

TEST_F(FlowTraceTest, BlocksAreMadeAndDroppedByTheNumberToKeep) {
  const std::vector<uint32_t> thousands_4(4, 1000);
  std::vector<uint32_t> four_and_one = thousands_4;
  four_and_one.push_back(1);
  const buffer_case cases[] = {
      {10, 10, {10}, false},
      // The 11th entry opens a second block and the buffer has wrapped.
      {10, 11, {10, 1}, true},
      {10, 20, {10, 10}, true},
      // The 21st drops the first block: 20 written, twice the number to keep.
      {10, 21, {10, 1}, true},
      {10, 31, {10, 1}, true},
      {1, 3, {1, 1}, true},
      {3000, 4000, thousands_4, true},
      // More than 4000 written is needed before the oldest of 1000 goes.
      {3000, 4001, four_and_one, true},
      {3000, 5001, four_and_one, true},
  };
  for (const buffer_case& c : cases) {
    ASSERT_EQ(start(1, c.keep), 1);
    record_many(c.written);
    EXPECT_THAT(blocks(), ElementsAreArray(c.blocks)) << c.keep << " " << c.written;
    EXPECT_EQ(wrapped(), c.wrapped) << c.keep << " " << c.written;
    EXPECT_EQ(ses_flow().written, c.written);
    // The newest entry is the last statement run.
    const ftr_block* newest = ses_flow().newest;
    EXPECT_EQ(newest->entries[newest->used - 1].position->code_offset, kInnerOffsets[(c.written - 1) % 3]);
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A number to keep of 0 or 65535 keeps the last 65,535 entries: the count
// of written entries does not wrap and the oldest blocks go as for other
// sizes, so the buffer stays bounded.
TEST_F(FlowTraceTest, TheLargestNumberToKeepStaysBounded) {
  for (uint16_t keep : {0, 65535}) {
    ASSERT_EQ(start(1, keep), 1);
    EXPECT_EQ(ses_flow().keep, 65535);
    record_many(70000);
    const std::vector<uint32_t> used = blocks();
    EXPECT_EQ(used.size(), 67u);
    uint64_t held = 0;
    for (uint32_t u : used) held += u;
    EXPECT_GE(held, 65535u);
    EXPECT_EQ(ses_flow().written, 70000u);
    EXPECT_TRUE(wrapped());
  }
}

TEST_F(FlowTraceTest, AnEntryRecordsTheProgramFrameAndThread) {
  frames({frame(inner_, kDirectCaller), frame(other_, kDirectCaller), frame(inner_, kDirectCaller)});
  ASSERT_EQ(start(1, 5), 1);
  EXPECT_EQ(record(1), 0);
  const ftr_entry& entry = ses_flow().newest->entries[0];
  EXPECT_EQ(entry.program, inner_);
  EXPECT_EQ(entry.position->line, 21u);
  EXPECT_EQ(entry.position->kind, 305);
  EXPECT_EQ(entry.generation, 2u);
  EXPECT_EQ(entry.depth, 3u);
  EXPECT_EQ(entry.range_level, 0);
  EXPECT_EQ(entry.named, 0);
  EXPECT_EQ(entry.thread, kThread);
  EXPECT_EQ(entry.sys_thread_id, 100u);
}

TEST_F(FlowTraceTest, StartingAgainDropsTheEntriesAndStoppingTwiceIsRefusedWithAMessage) {
  ASSERT_EQ(start(1, 10), 1);
  record_many(15);
  ASSERT_EQ(start(1, 4), 1);
  EXPECT_THAT(blocks(), ElementsAre(0));
  EXPECT_EQ(ses_flow().written, 0u);
  EXPECT_FALSE(wrapped());
  EXPECT_EQ(ses_flow().newest->room, 4);

  ERR* err = nullptr;
  EXPECT_EQ(call([&] { ftr_stop(1); }, &err), 0);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(ses_flow().newest, nullptr);
  EXPECT_EQ(ses_flow().flags, 0);
  EXPECT_EQ(ses_switches().check_hooks[13 - 11], nullptr);
  EXPECT_EQ(call([&] { ftr_stop(1); }, &err), 0);
  ASSERT_NE(err, nullptr);
  ASSERT_EQ(err->count, 1);
  EXPECT_EQ(err->entries[0].number, 3920);
}

TEST_F(FlowTraceTest, StoppingBothUsesRemovesThePointsAndHooks) {
  ASSERT_EQ(start(0, 0), 1);
  ASSERT_EQ(start(1, 10), 1);
  EXPECT_EQ(ses_switches().check_hooks_other[13 - 11], ftr_check_hook);
  call([&] { pnt_plant_program(13, other_, 2); });
  call([&] { ftr_stop(1); });
  // Notification still needs the points.
  EXPECT_TRUE(pnt_category_planted(other_, 13));
  EXPECT_NE(ses_switches().check_hooks[13 - 11], nullptr);
  call([&] { ftr_stop(0); });
  EXPECT_FALSE(pnt_category_planted(other_, 13));
  EXPECT_THAT(points_of(other_, 13), IsEmpty());
  EXPECT_EQ(ses_switches().check_hooks[13 - 11], nullptr);
  EXPECT_EQ(ses_run().report_hooks[13 - 11], nullptr);
}

TEST_F(FlowTraceTest, NotificationStopsWithinTheDepthSwitch) {
  ASSERT_EQ(start(0, 0), 1);
  EXPECT_EQ(ses_flow().start_depth, 1u);
  ses_modes().kinds[6 - 2] = 1;  // the depth switch
  EVT evt{};
  EXPECT_EQ(record(0, &evt), 1);
  EXPECT_EQ(evt.type, 1);
  EXPECT_EQ(evt.flags, 0x08);

  // A deeper program does not stop while the switch is on, and its points go
  // when it becomes active.
  frm_frame* deeper = frame(other_, kDirectCaller);
  frames({deeper, frame(inner_, kDirectCaller)});
  call([&] { pnt_plant_program(13, other_, 0); });
  EVT quiet{};
  EXPECT_EQ(record(0, &quiet), 0);
  EXPECT_EQ(quiet.type, 0);
  call([&] { ftr_check_hook(1, 0, kThread, deeper); });
  EXPECT_FALSE(pnt_category_planted(other_, 13));
  ses_modes().kinds[6 - 2] = 0;
  EXPECT_EQ(record(0), 1);
  call([&] { ftr_check_hook(1, 0, kThread, deeper); });
  EXPECT_TRUE(pnt_category_planted(other_, 13));

  // A thread without the hold flag runs on.
  call([&] { thr_table_find(ses_run().threads, kThread)->entry.flags &= ~kThreadHold; });
  EXPECT_EQ(record(0), 0);
}

TEST_F(FlowTraceTest, TheStartDepthIsKeptAfterSwitchPointStops) {
  frames({frame(other_, kDirectCaller), frame(inner_, kDirectCaller)});
  ses_run().last_type = kEvtSwitchEntry;
  ses_flow().start_depth = 7;
  ASSERT_EQ(start(0, 0), 1);
  EXPECT_EQ(ses_flow().start_depth, 7u);
  ses_run().last_type = kEvtPoint;
  ASSERT_EQ(start(0, 0), 1);
  EXPECT_EQ(ses_flow().start_depth, 2u);
  call([&] { ftr_stop(0); });
  EXPECT_EQ(ses_flow().start_depth, 0u);
  // Without stepping before the switch point stop the depth is taken there:
  // a start depth of 0 would stop nowhere within the depth switch.
  ses_run().last_type = kEvtSwitchEntry;
  ASSERT_EQ(start(0, 0), 1);
  EXPECT_EQ(ses_flow().start_depth, 2u);
}

TEST_F(FlowTraceTest, CollectionPlantsForEveryThreadInProgramsAsTheyBecomeActive) {
  ASSERT_EQ(start(1, 10), 1);
  frm_frame* callee = frame(other_, kDirectCaller);
  int answer = -1;
  call([&] { answer = ftr_check_hook(1, 0, kThread, callee); });
  EXPECT_EQ(answer, 0);
  const pnt_entry* entry = pnt_table_of(other_)->buckets[pnt_bucket(1, 0x200)];
  while (entry != nullptr && entry->offset != 0x200) entry = entry->next;
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->all_thread_kinds & pnt_kind_bit(13), 0);
  // Codes other than 1, 4 and 6 do nothing; 0 and codes above 8 are misuses.
  call([&] { pnt_clear_category(13, other_, false); });
  call([&] { ftr_check_hook(2, 0, kThread, callee); });
  EXPECT_FALSE(pnt_category_planted(other_, 13));
  EXPECT_EQ(call([&] { ftr_check_hook(9, 0, kThread, callee); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(26105u));
}

TEST_F(FlowTraceTest, ARerunEmptiesTheBufferOrEndsTheTraceWhenCancelled) {
  ASSERT_EQ(start(1, 10), 1);
  record_many(25);
  call([&] { ftr_module_hook(13, nullptr); });
  EXPECT_THAT(blocks(), ElementsAre(0));
  EXPECT_EQ(ses_flow().written, 0u);
  EXPECT_FALSE(wrapped());
  EXPECT_EQ(ses_flow().flags & kCollecting, kCollecting);

  call([&] { pnt_plant_program(13, inner_, 2); });
  ses_run().rerun_keep = 0x04;
  call([&] { ftr_module_hook(12, root_); });
  EXPECT_FALSE(pnt_category_planted(inner_, 13));
  call([&] { ftr_module_hook(13, nullptr); });
  EXPECT_EQ(ses_flow().newest, nullptr);
  EXPECT_EQ(ses_flow().flags, 0);
  EXPECT_EQ(ses_switches().check_hooks[13 - 11], nullptr);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(FlowTraceTest, MisusesAreInternalErrors) {
  EXPECT_EQ(call([&] { ftr_start(2, 0); }), -1);
  EXPECT_EQ(call([&] { ftr_stop(2); }), -1);
  EXPECT_EQ(call([&] { ftr_report_hook(6, kThread); }), -1);
  frames({});
  ASSERT_EQ(start(1, 10), 1);
  EXPECT_EQ(record(0), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(26102u, 26104u, 26107u, 26110u));
}

}  // namespace
}  // namespace debugengine::testing
