// Switch points built from a unit's debug information, the session
// switches that plant and lift their groups, and the restricted plant of a
// program entry. The program's points are lifted (its module away), so the
// point tables are entered without a target call.
#include <tuple>
#include <vector>

#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// (kind, offset, value) of each point of the program's list.
using point_row = std::tuple<uint16_t, uint32_t, int32_t>;
std::vector<point_row> points_of(prg_node* program) {
  std::vector<point_row> rows;
  for (const sw_point* at = sw_list(program); at != nullptr; at = at->next)
    rows.emplace_back(sw_kind(at), at->offset, at->value);
  return rows;
}
// The offsets with a point table entry in section 1.
std::vector<uint32_t> entered(prg_node* program) {
  std::vector<uint32_t> offsets;
  if (pnt_table_of(program) == nullptr) return offsets;
  for (pnt_entry* bucket : pnt_table_of(program)->buckets)
    for (pnt_entry* at = bucket; at != nullptr; at = at->next) offsets.push_back(at->offset);
  std::sort(offsets.begin(), offsets.end());
  return offsets;
}

class SwitchPointsTest : public FrameTest {
 protected:
  // INNER: an entry at 0x14, an exit point at 0x88, a call point at 0x30,
  // ranges of kind 2 (0x20-0x40), kind 0 (0x50-0x60) and one without
  // length; its statements hold an in-program call and its end.
  void SetUp() override {
    qdi::Unit unit = frame_unit({program_section(7, 2,
                                                 {range_record(2, 1, 0x20, 1, 0x40), range_record(0, 1, 0x50, 1, 0x60),
                                                  range_record(3, 1, 0x70, 1, 0x70)})});
    unit.major = 30;
    unit.minor = 1;
    qdi::Program& inner = unit.programs[1];
    inner.named = {{1, 1, 0x10, 0x14, 4, "INNER"}};
    inner.exits = {{0x80, 0x90, 0x88, 1, 1}};
    inner.calls = qdi::CallPoints{0x18, 0x80, 1, 1, {{1, 0x30}}};
    unit.sections[0].records = {qdi::start(1),          qdi::statement(301, 10), qdi::start(2),
                                qdi::statement(471, 20), qdi::statement(378, 21), qdi::statement(1007, 22),
                                qdi::statement(473, 23), qdi::end(2),            qdi::start(3),
                                qdi::statement(301, 30), qdi::end(3),            qdi::end(1)};
    ses_switches().stop = 0x01;  // code 7 on, 1536 off
    adopt_unit(unit);
  }
  void listen(uint16_t code) {
    EXPECT_EQ(call([&] { ses_unit_listener(code, root_); }), 0);
  }
  void in_inner() { frames({frame(inner_)}); }
};

TEST_F(SwitchPointsTest, AUnitReadBuildsItsPointsAndPlantsEntriesAndCallPoints) {
  listen(kUnitNew);
  EXPECT_THAT(points_of(inner_), ElementsAre(point_row{1, 0x14, 1}, point_row{2, 0x88, 0}, point_row{5, 0x30, 0},
                                             point_row{3, 0x20, 2}, point_row{4, 0x40, 2}, point_row{3, 0x50, 0},
                                             point_row{4, 0x60, 0}));  // the range without length has none
  EXPECT_EQ(inner_->switch_bits, 0x007);
  EXPECT_THAT(entered(inner_), ElementsAre(0x14, 0x30, 0x88));
  listen(kUnitDropped);
  EXPECT_EQ(sw_list(inner_), nullptr);
  EXPECT_EQ(inner_->point_table, nullptr);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(SwitchPointsTest, TheSwitchesPlantOnlyTheGroupsTheyChange) {
  listen(kUnitNew);
  in_inner();
  call([&] { ses_set_switches(24, 1); });
  EXPECT_THAT(entered(inner_), ElementsAre(0x14, 0x20, 0x30, 0x40, 0x88));
  // 24 is on already and 96 off: only group 96 comes.
  call([&] { ses_set_switches(120, 1); });
  EXPECT_EQ(ses_switches().stop, 0x07);
  EXPECT_EQ(inner_->switch_bits, 0x07F);
  EXPECT_THAT(entered(inner_), ElementsAre(0x14, 0x20, 0x30, 0x40, 0x50, 0x60, 0x88));
  // A group not wholly in the mask is not switched.
  call([&] { ses_set_switches(0x10, 0); });
  EXPECT_EQ(ses_switches().stop, 0x07);
  call([&] { ses_set_switches(120, 0); });
  EXPECT_EQ(ses_switches().stop, 0x01);
  EXPECT_THAT(entered(inner_), ElementsAre(0x14, 0x30, 0x88));
  std::vector<uint16_t> tested;
  for (uint16_t code : {7, 24, 96, 384, 1536, 8}) tested.push_back(ses_test_switch(code));
  EXPECT_THAT(tested, ElementsAre(1, 0, 0, 0, 0, 0));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(SwitchPointsTest, InProgramCallsExistOnlyWhenTheirSwitchWasOnAtLoad) {
  listen(kUnitNew);
  call([&] { ses_set_switches(1536, 1); });  // too late: nothing was built
  for (const point_row& row : points_of(inner_)) EXPECT_LT(std::get<0>(row), 8);
  listen(kUnitDropped);
  listen(kUnitNew);  // read again with the switch on
  std::vector<uint16_t> kinds;
  for (const point_row& row : points_of(inner_)) kinds.push_back(std::get<0>(row));
  EXPECT_THAT(kinds, ElementsAre(1, 2, 5, 8, 9, 3, 4, 3, 4));
  EXPECT_EQ(std::get<2>(points_of(inner_)[3]), 5);  // the calling statement's number
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A statement table that ends before the program's 473 is damaged: the
// in-program calls found up to there keep their points, a call whose end
// never comes gets none, and the unit stays.
using InProgramCallsTest = FrameTest;
TEST_F(InProgramCallsTest, TheyEndWhereADamagedStatementTableEnds) {
  struct damage {
    const char* what;
    std::vector<uint16_t> inner_kinds;  // INNER's statements after its 471
    std::vector<uint16_t> point_kinds;
  } cases[] = {
      {"no call and no 473 after the opening", {}, {}},
      {"a call without its end", {378, 1007, 405}, {8, 9}},
      {"a call ended by the table", {378}, {}},
  };
  ses_switches().stop = 0x11;  // codes 7 and 1536 on
  ses_caller().message = front_end::message;
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    qdi::Unit unit = frame_unit();
    unit.sections[0].records = {qdi::start(1), qdi::statement(301, 10), qdi::start(2), qdi::statement(471, 20)};
    uint32_t number = 21;
    for (uint16_t kind : d.inner_kinds) unit.sections[0].records.push_back(qdi::statement(kind, number++));
    for (qdi::Record r : {qdi::end(2), qdi::start(3), qdi::statement(301, 30), qdi::end(3), qdi::end(1)})
      unit.sections[0].records.push_back(r);
    prg_node* root = adopt(unit);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(call([&] { ses_build_switch_points(root); }), 0);
    std::vector<uint16_t> kinds;
    for (const point_row& row : points_of(root->first_child))
      if (std::get<0>(row) >= 8) kinds.push_back(std::get<0>(row));
    EXPECT_EQ(kinds, d.point_kinds);
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(SwitchPointsTest, ARestrictedPlantLeavesTheEndKindsOut) {
  // One point of every kind 1-9, at offsets 0x100 * kind.
  call([&] {
    for (uint16_t kind = 9; kind >= 1; --kind)
      sw_insert(inner_, sw_create(1, 0x100u * kind, kind, kind == 3 || kind == 4 ? 1 : 0, 0), nullptr);
    ses_apply_mask(inner_, kAllGroups, true, true);
  });
  std::vector<uint16_t> planted;
  for (const sw_point* at = sw_list(inner_); at != nullptr; at = at->next)
    if (sw_planted(at)) planted.push_back(sw_kind(at));
  EXPECT_THAT(planted, ElementsAre(1, 2, 3, 5, 6, 8));
  EXPECT_THAT(entered(inner_), ElementsAre(0x100, 0x200, 0x300, 0x500, 0x600, 0x800));
  // The partner of a start comes with it, and goes with its group.
  call([&] { ses_toggle_partner(inner_, sw_list(inner_)->next->next, true); });
  EXPECT_TRUE(sw_planted(sw_list(inner_)->next->next->next));
  call([&] { ses_apply_mask(inner_, 24, false, false); });
  EXPECT_THAT(entered(inner_), ElementsAre(0x100, 0x200, 0x500, 0x600, 0x800));
  call([&] { ses_apply_mask(inner_, kAllGroups, false, false); });
  EXPECT_EQ(inner_->point_table, nullptr);
  EXPECT_EQ(inner_->switch_bits, 0);
}

TEST_F(SwitchPointsTest, CheckHooksAreAskedByTheThreadsHoldFlag) {
  static std::vector<int> asked;
  asked.clear();
  auto first = [](uint16_t code, uint16_t, uint32_t, frm_frame*) {
    asked.push_back(code);
    return 1;
  };
  auto second = [](uint16_t code, uint16_t, uint32_t, frm_frame*) {
    asked.push_back(100 + code);
    return 2;
  };
  call([&] {
    ses_set_check_hook(12, second, 2);
    ses_set_check_hook(11, first, 0);
    ses_set_check_hook(18, first, 2);  // no such category
    ses_set_check_hook(13, first, 1);  // no such mode
  });
  int result = 0;
  call([&] { result = ses_call_check_hooks(3, 0, kThread, nullptr); });
  EXPECT_EQ(result, 3);
  EXPECT_THAT(asked, ElementsAre(3, 103));  // slot order
  thr_node* node = thr_table_find(ses_run().threads, kThread);
  node->entry.flags &= static_cast<uint16_t>(~kThreadHold);
  asked.clear();
  call([&] { result = ses_call_check_hooks(4, 0, kThread, nullptr); });
  EXPECT_EQ(result, 2);
  EXPECT_THAT(asked, ElementsAre(104));
}

}  // namespace
}  // namespace debugengine::testing
