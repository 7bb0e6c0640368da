// The switch point handler on frames made by hand, for the kinds that read
// nothing of the target: exits, ranges, call points, scopes, the end of an
// in-program call and the temporary return points.
#include <vector>

#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/points/stops/switch_handler.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct asked_hook {
  uint16_t code;
  frm_frame* frame;
  bool operator==(const asked_hook&) const = default;
};
std::vector<asked_hook> asked_hooks;
int hook_answer = 0;
int answering_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  asked_hooks.push_back({code, frame});
  return hook_answer;
}

class SwitchHandlerTest : public FrameTest {
 protected:
  SwitchHandlerTest() {
    adopt_unit(frame_unit());
    asked_hooks.clear();
    hook_answer = 0;
    call([&] { ses_set_check_hook(11, answering_hook, 0); });
    ses_run().evt = &evt_;
  }
  sw_point* point(uint16_t kind, uint32_t offset, int32_t value = 0, prg_node* program = nullptr) {
    sw_point* made = nullptr;
    call([&] {
      made = sw_create(1, offset, kind, value, 0);
      sw_insert(program != nullptr ? program : inner_, made, nullptr);
    });
    return made;
  }
  int at(sw_point* entry, prg_node* program = nullptr) {
    int result = -1;
    EXPECT_EQ(call([&] {
      result = evt_switch_point(kThread, program != nullptr ? program : inner_, entry->section, entry->offset, entry);
    }),
              0);
    return result;
  }
  std::vector<uint32_t> entered() {
    std::vector<uint32_t> offsets;
    if (pnt_table_of(inner_) != nullptr)
      for (pnt_entry* bucket : pnt_table_of(inner_)->buckets)
        for (pnt_entry* e = bucket; e != nullptr; e = e->next) offsets.push_back(e->offset);
    return offsets;
  }

  EVT evt_{};
};

TEST_F(SwitchHandlerTest, AnExitUnwindsTheProgramsHiddenLevelsBeforeItsFrame) {
  frm_frame* first = frame(inner_, kHidden);
  frm_frame* second = frame(inner_, kHidden);
  frm_frame* own = frame(inner_, 0, 1, 1);
  own->frame_address = 0x7000;
  frm_frame* caller = frame(other_, 0, 1, 1);
  caller->to = {1, 0x44};
  frames({first, second, own, caller});
  EXPECT_EQ(at(point(kSwitchExit, 0x88)), 0);
  EXPECT_THAT(asked_hooks, ElementsAre(asked_hook{7, first}, asked_hook{7, second}, asked_hook{2, own}));
  EXPECT_THAT(list(), ElementsAre(caller));
  EXPECT_EQ(frm_stack_exited(holder_), own);
  EXPECT_EQ(own->state, 0);
  EXPECT_EQ(own->frame_address, 0u);
  EXPECT_EQ(caller->state, 0);  // switch 24 is off: the caller's position is cleared
  EXPECT_EQ(evt_.type, 0);

  // The next stop frees the exited frame first; a hook asking to stop
  // reports the exit.
  hook_answer = 1;
  frm_frame* again = frame(other_);
  frames({again, caller});
  EXPECT_EQ(at(point(kSwitchExit, 0x98, 0, other_), other_), 1);
  EXPECT_EQ(evt_.type, kEvtSwitchExit);
  EXPECT_EQ(frm_stack_exited(holder_), again);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(SwitchHandlerTest, AnExitWithoutItsVisibleFrameUnwindsToTheBottomOnly) {
  frm_frame* hidden = frame(inner_, kHidden);
  frm_frame* other = frame(other_);
  frames({hidden, other});
  EXPECT_EQ(at(point(kSwitchExit, 0x88)), 0);
  EXPECT_THAT(asked_hooks, ElementsAre(asked_hook{7, hidden}, asked_hook{2, other}));
  EXPECT_THAT(list(), IsEmpty());
  EXPECT_EQ(frm_stack_exited(holder_), nullptr);
  EXPECT_EQ(at(point(kSwitchExit, 0x89)), 0);  // no frame at all: nothing
}

TEST_F(SwitchHandlerTest, ARangeMovesTheFramesPositionAndBack) {
  frm_frame* own = frame(inner_);
  frames({own});
  sw_point* start = point(kRangeStart, 0x20, 2);
  sw_point* end = point(kRangeEnd, 0x40, 2);
  EXPECT_EQ(at(start), 0);
  EXPECT_EQ(own->state, 2);
  EXPECT_EQ(own->from.offset, 0x20u);
  EXPECT_EQ(own->to.offset, 0x40u);
  EXPECT_TRUE(sw_planted(end));  // the partner
  EXPECT_EQ(at(end), 0);
  EXPECT_THAT(asked_hooks, ElementsAre(asked_hook{3, own}, asked_hook{4, own}));
  EXPECT_EQ(own->state, 0);  // the position before the range

  // A start without an end after it leaves the to position 0.
  sw_point* lone = point(kRangeStart, 0x50, 0);
  EXPECT_EQ(at(lone), 0);
  EXPECT_EQ(own->state, 1);
  EXPECT_EQ(own->to.offset, 0u);
  EXPECT_EQ(own->to.section, 0);
  EXPECT_EQ(asked_hooks.size(), 2u);  // range kind 0 asks no hook

  EXPECT_EQ(at(point(kCallPoint, 0x30)), 0);
  EXPECT_EQ(own->resume.offset, 0x30u);
}

TEST_F(SwitchHandlerTest, AScopeEnteredAgainIsReported) {
  frm_frame* own = frame(inner_);
  frames({own});
  sw_point* scope = point(kScopeStart, 0x20, 2);
  EXPECT_EQ(at(scope), 0);
  EXPECT_EQ(at(scope), 1);
  EXPECT_EQ(evt_.type, kEvtSwitchReport);
  EXPECT_EQ(evt_.detail, 3);
  EXPECT_EQ(own->item->depth, 2u);  // the first item's depth + 1
  EXPECT_EQ(at(point(kScopeEnd, 0x30, 2)), 0);
  EXPECT_EQ(own->item, nullptr);
}

TEST_F(SwitchHandlerTest, TwoFramesWaitingAtOneReturnPositionShareItsPoint) {
  frm_frame* inner = frame(inner_, 0, 1, 1);
  frm_frame* outer = frame(inner_, 0, 1, 1);
  for (frm_frame* f : {inner, outer}) {
    call([&] { f->return_point = sw_create(1, 0x66, kReturnPoint, 0, 0); });
    f->to = {1, 0x66};
  }
  sw_point* end = point(kInProgramEnd, 0x60);
  frames({inner, outer});
  EXPECT_EQ(at(end), 0);
  sw_point* shared = sw_find_at(inner_, 1, 0x66);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(sw_kind(shared), kReturnPoint);
  EXPECT_EQ(shared->value, 1);
  EXPECT_EQ(inner->return_point, nullptr);
  EXPECT_NE(inner->flags & kHandlerMark, 0);
  frames({outer});
  EXPECT_EQ(at(end), 0);
  EXPECT_EQ(shared->value, 2);
  EXPECT_EQ(outer->return_point, nullptr);
  EXPECT_THAT(entered(), ElementsAre(0x66));

  // Each return lowers the count; the second lifts the point.
  EXPECT_EQ(at(shared), 0);
  EXPECT_EQ(shared->value, 1);
  outer->state = 1;
  EXPECT_EQ(at(shared), 0);
  EXPECT_EQ(sw_find_at(inner_, 1, 0x66), nullptr);
  EXPECT_THAT(entered(), IsEmpty());
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(SwitchHandlerTest, TheEndOfAnInProgramCallLeavesItsHiddenFrame) {
  frm_frame* hidden = frame(inner_, kHidden);
  frm_frame* own = frame(inner_, 0, 1, 1);
  own->to = {1, 0x70};
  frames({hidden, own});
  hook_answer = 1;
  EXPECT_EQ(at(point(kInProgramEnd, 0x60)), 1);
  EXPECT_EQ(evt_.type, kEvtSwitchExit);
  EXPECT_THAT(asked_hooks, ElementsAre(asked_hook{7, hidden}));
  EXPECT_EQ(frm_stack_exited(holder_), hidden);
  EXPECT_THAT(list(), ElementsAre(own));
}

}  // namespace
}  // namespace debugengine::testing
