// Run until a target in a library not loaded yet, through the entries, on
// pointpasser (tests/point_passes_fixture.h): the target waits for its
// program, is armed when the library's unit is read, and the thread stops
// there on the pass the debuggee's log names; a target that finds nothing
// then is told in the load's run-until error list.
#include <string>
#include <vector>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/points/run_control/run_until_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RunUntilLoadsTest : public PointPassesTest {
 protected:
  reported_stop run_target(const std::string& operand, const std::vector<std::string>& keywords = {}) {
    test_block block("RUNT", operand, keywords);
    reported_stop stop;
    stop.result = DBQ_RUNT(session_, block.block(), &stop.err, 0, &stop.resume_kind, &stop.evt, &stop.rpo,
                           &stop.tha, &stop.ccd);
    return stop;
  }
  // "#" past the threads' starts and ends: the stop where the target is
  // reached, or whatever ended the run.
  reported_stop to_target() {
    reported_stop stop = run_target("#");
    while (stop.result == 0 && (stop.evt.type == kEvtThreadStarted || stop.evt.type == kEvtThreadEnded))
      stop = run_target("#");
    return stop;
  }
};

// The statement target counts on the selected thread: the passes run in
// the main thread.
TEST_F(RunUntilLoadsTest, AStatementOfALibraryLoadedLaterIsReachedAfterTheLoad) {
  ASSERT_NO_FATAL_FAILURE(start_passes(3, 0));
  reported_stop stop = run_target("20", {"IN(PASSES)"});
  ASSERT_EQ(stop.result, 0);
  EXPECT_THAT(messages_of(stop.err), IsEmpty());
  // The library's load stops first; the target is armed then.
  ASSERT_EQ(stop.evt.type, kEvtModulesLoaded);
  EXPECT_EQ(stop.evt.run_target, nullptr);
  ASSERT_NE(ses_run_until().target, nullptr);
  stop = to_target();
  ASSERT_EQ(stop.result, 0);
  ASSERT_EQ(stop.evt.type, kEvtPoint);
  EXPECT_EQ(stop.evt.flags & 0x10, 0x10);
  EXPECT_EQ(stop.rpo->offset, kPassBStatement);
  EXPECT_EQ(making(), "0 B 1");
  EXPECT_EQ(run_target("#").err->entries[0].number, 4000);  // reached
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// ENTRY on every thread (THREAD(*)): the statement after PASSES's entry
// point, on the first thread's first pass, then (set again) after PASSB's,
// then the first entry's on the second pass.
TEST_F(RunUntilLoadsTest, TheEntryOfAProgramLoadedLaterStopsTheThreadThatReachesIt) {
  ASSERT_NO_FATAL_FAILURE(start_passes(3, 2));
  reported_stop stop = run_target("ENTRY", {"PROC(PASSES)", "THREAD(*)"});
  ASSERT_EQ(stop.result, 0);
  ASSERT_EQ(stop.evt.type, kEvtModulesLoaded);
  stop = to_target();
  ASSERT_EQ(stop.evt.type, kEvtPoint);
  EXPECT_EQ(stop.evt.flags & 0x10, 0x10);
  EXPECT_EQ(stop.rpo->offset, kPassAStatement);
  EXPECT_EQ(making(), "1 A 1");
  // PASSB is an entry of PASSES too.
  stop = run_target("ENTRY", {"PROC(PASSES)", "THREAD(*)"});
  ASSERT_EQ(stop.evt.type, kEvtPoint);
  EXPECT_EQ(stop.rpo->offset, kPassBStatement);
  EXPECT_EQ(making(), "1 B 1");
  stop = run_target("ENTRY", {"PROC(PASSES)", "THREAD(*)"});
  ASSERT_EQ(stop.evt.type, kEvtPoint);
  EXPECT_EQ(stop.rpo->offset, kPassAStatement);
  EXPECT_EQ(making(), "1 A 2");
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// THREAD(&): only the selected thread, the main one, which makes no pass.
TEST_F(RunUntilLoadsTest, TheEntryOnTheSelectedThreadIgnoresTheOthers) {
  ASSERT_NO_FATAL_FAILURE(start_passes(3, 2));
  reported_stop stop = run_target("ENTRY", {"PROC(PASSES)", "THREAD(&)"});
  ASSERT_EQ(stop.evt.type, kEvtModulesLoaded);
  stop = to_target();
  EXPECT_EQ(stop.evt.type, kEvtProcessEnded);
  EXPECT_EQ(logged().size(), 2u * 2 * 3);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunUntilLoadsTest, ATargetThatFindsNothingAtTheLoadIsToldInTheRunUntilErrors) {
  ASSERT_NO_FATAL_FAILURE(start_passes(3, 2));
  reported_stop stop = run_target("99", {"IN(PASSES)"});
  ASSERT_EQ(stop.result, 0) << ::testing::PrintToString(messages_of(stop.err));
  ASSERT_EQ(stop.evt.type, kEvtModulesLoaded);
  const auto* errors = static_cast<const LER*>(stop.evt.run_target);
  ASSERT_NE(errors, nullptr);
  ASSERT_EQ(errors->count, 1);
  EXPECT_EQ(errors->entries[0].id, 0);
  EXPECT_FALSE(messages_of(errors->entries[0].err).empty());
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
