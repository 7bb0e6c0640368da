// The subcommand list chosen after each kind of stop, and the runtime
// request bit that goes with it.
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

struct list_case {
  uint8_t type;
  uint16_t detail;
  uint16_t statement_flag;
  uint32_t thread;  // 0: the thread of the current stop; 5: one the table lacks
  uint16_t count;
  int runtime_bit;  // -1: left as it was
};

class SubcommandListsTest : public EngineTest {
 protected:
  SubcommandListsTest() {
    call([&] { ses_run().threads = thr_table_create(3); });
  }
};

TEST_F(SubcommandListsTest, EachStopGivesItsList) {
  const list_case cases[] = {
      {kEvtStart, 0, 0, 0, 22, 0},        {kEvtPoint, 0, 1, 0, 27, 1},
      {kEvtPoint, 0, 0, 0, 24, 1},        {kEvtProcessEnded, 0, 0, 0, 9, -1},
      {kEvtLastChance, 0, 0, 0, 24, -1},  {kEvtFirstChance, 0, 0, 0, 24, -1},
      {kEvtNotice, 0, 0, 0, 24, -1},      {kEvtInterrupted, 0, 0, 0, 24, -1},
      {kEvtNoticeException, 0, 0, 0, 24, -1},
      {kEvtSwitchReport, 1, 0, 0, 23, -1}, {kEvtSwitchReport, 3, 0, 0, 27, -1},
      {kEvtModulesLoaded, 0, 0, 0, 3, 1}, {kEvtModulesUnloaded, 0, 0, 0, 3, 1},
      {kEvtSwitchEntry, 0, 0, 0, 3, 1},   {kEvtSwitchExit, 0, 0, 0, 3, 1},
      {kEvtThreadStarted, 0, 0, 0, 21, -1}, {kEvtThreadEnded, 0, 0, 0, 21, -1},
      {kEvtNoticeText, 0, 0, 0, 25, -1},  {kEvtNoticeBlock, 0, 0, 0, 25, -1},
      {kEvtProcessEnded, 0, 0, 5, 8, -1}, {kEvtPoint, 0, 1, 5, 19, -1},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " detail " << c.detail << " thread " << c.thread);
    ses_run().flags = 2;
    ASSERT_EQ(call([&] { evt_stop_reason(c.type, 0xFF, c.detail, 0xFFFF, c.thread, c.statement_flag); }), 0);
    ASSERT_NE(ses_run().ccd, nullptr);
    EXPECT_EQ(ses_run().ccd->count, c.count);
    const uint16_t* codes = ses_run().ccd->codes;
    EXPECT_TRUE(std::is_sorted(codes, codes + c.count));
    EXPECT_EQ(std::count(codes, codes + c.count, 25), 0);
    if (c.runtime_bit >= 0)
      EXPECT_EQ(ses_run().flags, 2 | c.runtime_bit);
    else
      EXPECT_EQ(ses_run().flags, 2);
  }
  CCD* copy = nullptr;
  call([&] { copy = ses_copy_subcommands(5); });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->count, 19);
  EXPECT_EQ(copy->codes[0], 1);
}

TEST_F(SubcommandListsTest, StopsNoListKnowsAreInternalErrors) {
  for (auto [type, detail, code] : {std::tuple{8, 2, 11503u}, std::tuple{8, 0, 11504u}, std::tuple{2, 0, 11505u}}) {
    front_end::messages.clear();
    const auto t = static_cast<uint8_t>(type);
    const auto d = static_cast<uint16_t>(detail);
    EXPECT_EQ(call([&] { evt_stop_reason(t, 0, d, 0, 0, 0); }), -1);
    EXPECT_THAT(internal_errors(), ::testing::ElementsAre(code));
  }
}

TEST_F(SubcommandListsTest, AThreadTheTableLacksHasAttributes0101AndTheSelectedBit) {
  call([&] {
    EXPECT_EQ(thr_attributes(9), 0x0101);
    thr_select(ses_run().threads, 9);
    EXPECT_EQ(thr_attributes(9), 0x1101);
  });
}

}  // namespace
}  // namespace debugengine::testing
