// Breakpoints with COND on pointpasser (tests/point_passes_fixture.h),
// whose library holds the number of the pass being made in PASSNO: a
// breakpoint stops only at the passes where its condition holds, each
// thread's passes still count towards its CYCLE, and a condition that
// cannot be evaluated counts as false.
#include <string>
#include <vector>

#include "debugger/engine/tests/point_passes_fixture.h"

namespace debugengine::testing {
namespace {

class BreakConditionsTest : public PointPassesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start_passes_named(6, 2));
    ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  }
  int16_t brk(const std::vector<std::string>& keywords) {
    test_block block("BRK", "10", keywords);
    ERR* err = nullptr;
    CID* cid = nullptr;
    BTU* btu = nullptr;
    uint16_t id = 0;
    const int16_t result = DBQ_BRK(session_, block.block(), &err, &id, &cid, &btu);
    if (result != 0) ADD_FAILURE() << ::testing::PrintToString(messages_of(err));
    return result;
  }
  // The passes the debuggee makes at each breakpoint stop to its end.
  std::vector<std::string> stops() {
    std::vector<std::string> made;
    for (int i = 0; i < 100; ++i) {
      const reported_stop stop = run();
      if (stop.result != 0) {
        made.push_back("result " + std::to_string(stop.result));
        break;
      }
      if (stop.evt.type == kEvtProcessEnded) break;
      if (stop.evt.type == kEvtPoint && (stop.evt.flags & 0x80) != 0) made.push_back(making());
    }
    return made;
  }
};

TEST_F(BreakConditionsTest, AConditionStopsOnlyWhereItHolds) {
  ASSERT_EQ(brk({"IN(PASSES)", "COND(PASSNO = 2 OR PASSNO > 5)"}), 0);
  EXPECT_THAT(stops(), ::testing::ElementsAre("1 A 2", "1 A 6", "2 A 2", "2 A 6"));
}

// The interval is counted at every pass, the condition true or not.
TEST_F(BreakConditionsTest, TheCycleCountsEveryPass) {
  ASSERT_EQ(brk({"IN(PASSES)", "CYCLE(4)", "COND(PASSNO = 2)"}), 0);
  EXPECT_THAT(stops(), ::testing::ElementsAre("1 A 2", "1 A 4", "2 A 2", "2 A 4"));
}

// A condition that is never true leaves the interval alone at work.
TEST_F(BreakConditionsTest, AConditionNeverTrueStillStopsAtItsCycle) {
  ASSERT_EQ(brk({"IN(PASSES)", "CYCLE(3)", "COND(PASSNO > 100)"}), 0);
  EXPECT_THAT(stops(), ::testing::ElementsAre("1 A 3", "1 A 6", "2 A 3", "2 A 6"));
}

}  // namespace
}  // namespace debugengine::testing
