// The back trace over a flow trace recorded by the category-13 handler;
// each record is tagged with its serial number (from 1, oldest first) in
// its generation field, which the back trace hands out unchanged.
#include <vector>

#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/tests/run_control_fixture.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/points/run_control/flow_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint8_t kBackward = 0x00, kForward = 0x08, kEnd = 0x10;

// Both ends are included and the order follows the arguments: serials(30, 21) gives ten numbers
// downwards, serials(5, 5) gives just 5.
std::vector<uint32_t> serials(int from, int to) {
  std::vector<uint32_t> out;
  for (int s = from; from <= to ? s <= to : s >= to; s += from <= to ? 1 : -1) out.push_back(static_cast<uint32_t>(s));
  return out;
}

class BackTraceTest : public RunControlTest {
 protected:
  BackTraceTest() { frames({frame(inner_, kDirectCaller)}); }

  // `count` records kept out of `keep`, tagged by serial; `edit` changes
  // each record by its serial.
  template <typename Edit>
  void trace(uint32_t count, uint16_t keep, Edit edit) {
    // Records through the real recorder, with the statement offsets taken in turn from the first
    // three entries of kInnerOffsets.
    call([&] {
      ftr_start(1, keep);
      EVT evt{};
      for (uint32_t n = 0; n < count; ++n) ftr_record(kThread, inner_, 1, kInnerOffsets[n % 3], &evt);
    });
    // Numbering starts at the total written and goes from the newest block backwards, so serials
    // stay right even when older records are no longer kept: with 25 written, the newest is 25
    // whatever `keep` is.
    uint32_t serial = static_cast<uint32_t>(ses_flow().written);
    for (ftr_block* block = ses_flow().newest; block != nullptr; block = block->older)
      for (int i = block->used - 1; i >= 0; --i, --serial) {
        block->entries[i].generation = serial;
        // Runs after the tag is set and may change other fields; changing generation would break
        // the serials the tests compare.
        edit(serial, block->entries[i]);
      }
  }
  void trace(uint32_t count, uint16_t keep = 0) {
    trace(count, keep, [](uint32_t, ftr_entry&) {});
  }

  struct answer {
    int result = -1;
    std::vector<uint32_t> serials;
    std::vector<uint16_t> blocks;
    std::vector<uint16_t> messages;
    std::vector<std::string> inserts;
  };
  // One back trace call with its answer flattened: serials across all blocks, the count of each
  // block, and the message numbers with their first insert. The position lives in the session, so
  // successive calls continue from each other until bktr_reset.
  answer walk(uint8_t direction, uint16_t count, uint16_t unit = 0, uint8_t threads = kThreadsSelected) {
    parsed_cmd command{};
    command.operand_flags = direction;
    thread_list list{};
    list.kind = threads;
    command.thread_operand = &list;
    answer a;
    ::debugengine::FTR* out = nullptr;
    ERR* err = nullptr;
    call([&] { a.result = bktr_run(&command, unit, count, &out); }, &err);
    for (const ::debugengine::FTR* block = out; block != nullptr; block = block->next) {
      a.blocks.push_back(block->count);
      for (uint16_t i = 0; i < block->count; ++i) a.serials.push_back(block->entries[i].generation);
    }
    // The error record stays null when the call queued no message.
    if (err != nullptr)
      for (uint16_t i = 0; i < err->count; ++i) {
        a.messages.push_back(err->entries[i].number);
        if (err->entries[i].insert_count > 0) a.inserts.push_back(err->entries[i].inserts[0]);
      }
    return a;
  }
};

TEST_F(BackTraceTest, ACountOfZeroGivesEveryRecordNewestFirstInBlocksOfAThousand) {
  trace(2500);
  const answer a = walk(kBackward, 0);
  EXPECT_EQ(a.result, 1);
  // 2500 records fill two blocks of 1000 and leave 500 for the third.
  EXPECT_THAT(a.blocks, ElementsAre(1000, 1000, 500));
  EXPECT_THAT(a.serials, ElementsAreArray(serials(2500, 1)));
  // Nothing older is left.
  EXPECT_THAT(walk(kBackward, 1).messages, ElementsAre(3874));
}

TEST_F(BackTraceTest, BackwardsInDisjointPartsAndForwardToTheNewerAgain) {
  trace(30);
  // Each backward call starts just behind the last record returned: 30 to 21, then 20 to 11.
  EXPECT_THAT(walk(kBackward, 10).serials, ElementsAreArray(serials(30, 21)));
  EXPECT_THAT(walk(kBackward, 10).serials, ElementsAreArray(serials(20, 11)));
  // Forward from the oldest record returned: the newer ones again.
  EXPECT_THAT(walk(kForward, 5).serials, ElementsAreArray(serials(16, 12)));
  // The forward call ended on 16, so going backwards again starts at 15 and not at 10.
  EXPECT_THAT(walk(kBackward, 3).serials, ElementsAreArray(serials(15, 13)));
}

// A forward walk that passes the newest record rests on it: later calls
// still answer from the trace.
TEST_F(BackTraceTest, AForwardWalkPastTheNewestRestsOnIt) {
  trace(30);
  walk(kBackward, 10);
  walk(kBackward, 10);
  const answer past = walk(kForward, 50);
  // The position was on 11, so only the 19 newer records 12 to 30 come back although 50 were asked
  // for.
  EXPECT_THAT(past.serials, ElementsAreArray(serials(30, 12)));
  EXPECT_THAT(walk(kForward, 1).messages, ElementsAre(3874));
  // The walk rests on 30, which was already returned, so the next backward call begins at 29.
  EXPECT_THAT(walk(kBackward, 4).serials, ElementsAreArray(serials(29, 26)));
}

TEST_F(BackTraceTest, OnlyTheLastNumberToKeepAreWalked) {
  trace(25, 10);
  // With 25 records written and 10 to keep, the walk ends at 16 although the count of 0 asks for
  // everything.
  EXPECT_THAT(walk(kBackward, 0).serials, ElementsAreArray(serials(25, 16)));
}

TEST_F(BackTraceTest, ForwardAndEndNeedAStartedBackTraceWhichTheNextRunEnds) {
  trace(5);
  const answer forward = walk(kForward, 1);
  EXPECT_EQ(forward.result, 0);
  EXPECT_THAT(forward.messages, ElementsAre(3873));
  // The insert names the direction that was refused: "+" for forward and "END" for the end
  // request.
  EXPECT_THAT(forward.inserts, ElementsAre("+"));
  EXPECT_THAT(walk(kEnd, 1).inserts, ElementsAre("END"));

  walk(kBackward, 2);
  // The backward call returned 5 and 4 and rests on 4, so one step forward gives 5.
  EXPECT_THAT(walk(kForward, 1).serials, ElementsAre(5));
  call([&] { bktr_reset(); });  // the program runs again
  EXPECT_THAT(walk(kForward, 1).messages, ElementsAre(3873));
  walk(kBackward, 2);
  const answer end = walk(kEnd, 0);
  // Ending succeeds without handing out records and leaves the session's started flag at 0.
  EXPECT_EQ(end.result, 1);
  EXPECT_THAT(end.blocks, IsEmpty());
  EXPECT_EQ(ses_back_trace().started, 0);
}

TEST_F(BackTraceTest, WithoutATraceOrWithoutRecords) {
  EXPECT_THAT(walk(kBackward, 1).messages, ElementsAre(3872));
  // A started trace with no records differs from no trace at all: it succeeds with one block whose
  // count is 0, where the call before got message 3872.
  trace(0);
  const answer empty = walk(kBackward, 1);
  EXPECT_EQ(empty.result, 1);
  EXPECT_THAT(empty.blocks, ElementsAre(0));
}

TEST_F(BackTraceTest, RecordsPassByNameThreadAndRangeLevel) {
  // Serials 3, 6, 9 and 12 are named; 4, 8 and 12 belong to thread 2; 11 and 12 have range level
  // 2. Record 12 thus fails or passes by each filter in turn.
  trace(12, 0, [](uint32_t serial, ftr_entry& record) {
    record.named = serial % 3 == 0 ? 1 : 0;
    if (serial % 4 == 0) record.thread = 2;
    record.range_level = serial > 10 ? 2 : 0;
  });
  EXPECT_THAT(walk(kBackward, 0, 1, kThreadsAll).serials, ElementsAre(12, 9, 6, 3));
  // Without the reset the next walk would continue behind the last record returned instead of
  // starting at the newest.
  call([&] { bktr_reset(); });
  // The same name filter for the selected thread alone loses 12, which belongs to thread 2.
  EXPECT_THAT(walk(kBackward, 0, 1).serials, ElementsAre(9, 6, 3));
  call([&] { bktr_reset(); });
  ses_modes().kinds[5 - 2] = 1;  // range levels below 1 only
  // Records 11 and 12 have level 2 and drop out; names and threads are not filtered here.
  EXPECT_THAT(walk(kBackward, 0, 0, kThreadsAll).serials, ElementsAreArray(serials(10, 1)));
}

// The thread stands two levels deep, in its second call; the first call's
// records lie behind a record of the caller.
TEST_F(BackTraceTest, CallDepthFollowingSkipsDeeperRecordsBehindAShallowerOne) {
  frames({frame(other_, kDirectCaller), frame(inner_, kDirectCaller)});
  // Indexed by serial, which starts at 1, so element 0 is never used.
  const uint32_t depths[] = {0, 1, 2, 2, 1, 2, 2};
  trace(6, 0, [&](uint32_t serial, ftr_entry& record) { record.depth = depths[serial]; });
  EXPECT_THAT(walk(kBackward, 0).serials, ElementsAreArray(serials(6, 1)));
  call([&] { bktr_reset(); });
  ses_modes().kinds[8 - 2] = 1;
  // Records 6 and 5 stand at depth 2 and 4 at depth 1. From there on anything deeper than 1 is
  // skipped, so 3 and 2 are left out and 1 is returned.
  EXPECT_THAT(walk(kBackward, 0).serials, ElementsAre(6, 5, 4, 1));
}

}  // namespace
}  // namespace debugengine::testing
