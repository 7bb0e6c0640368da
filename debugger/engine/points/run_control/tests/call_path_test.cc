// The call path built from frames made by hand.
#include <vector>

#include "debugger/engine/entries/queries/position_lists.h"
#include "debugger/engine/points/run_control/call_path.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/tests/run_control_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CallPathTest : public RunControlTest {
 protected:
  // A frame standing at `offset` of its program (0: just entered).
  frm_frame* at(prg_node* program, uint32_t offset, uint8_t flags = kDirectCaller) {
    frm_frame* made = frame(program, flags, 1, offset != 0 ? 1 : 0);
    made->from = made->to = {1, offset};
    return made;
  }
  ::debugengine::CLS* path() {
    ::debugengine::CLS* out = reinterpret_cast<::debugengine::CLS*>(1);
    int answer = -1;
    EXPECT_EQ(call([&] { answer = cals_build(&out); }), 0);
    EXPECT_EQ(answer, 1);
    return out;
  }
  static std::vector<uint16_t> kinds(const ::debugengine::CLS* list) {
    std::vector<uint16_t> out;
    for (uint16_t i = 0; list != nullptr && i < list->count; ++i) out.push_back(list->entries[i].kind);
    return out;
  }
  static std::vector<uint32_t> generations(const ::debugengine::CLS* list) {
    std::vector<uint32_t> out;
    for (uint16_t i = 0; i < list->count; ++i) out.push_back(list->entries[i].generation);
    return out;
  }
  static std::vector<uint32_t> lines(const ::debugengine::CLS* list) {
    std::vector<uint32_t> out;
    for (uint16_t i = 0; i < list->count; ++i) out.push_back(list->entries[i].statement.file_line);
    return out;
  }
  // The session's stop at INNER's statement at `offset`.
  void stop_at(uint32_t offset) {
    call([&] {
      stmt_pos position{};
      ASSERT_EQ(rec_stmt_by_offset(inner_, 1, offset, &position), 0);
      ASSERT_EQ(qry_copy_list(&position, 3, &ses_stop().positions), 0);
    });
  }
};

// INNER called OTHER, which called INNER again; the thread stopped in the
// inner INNER. Each activation gives where control stands (2) and the
// activation's statement (1).
TEST_F(CallPathTest, AThreeDeepChainWithRecursionInnermostFirst) {
  stop_at(0x120);
  frames({at(inner_, 0), at(other_, 0x210), at(inner_, 0x110)});
  const ::debugengine::CLS* list = path();
  ASSERT_NE(list, nullptr);
  EXPECT_THAT(kinds(list), ElementsAre(2, 1, 2, 1, 2, 1));
  // INNER is active twice: the inner one has generation 2, the outer 1,
  // which says so by 1; OTHER is active once.
  EXPECT_THAT(generations(list), ElementsAre(2, 2, 0, 0, 1, 1));
  const std::vector<uint32_t> at_lines = lines(list);
  EXPECT_EQ(at_lines[0], 22u);
  EXPECT_EQ(at_lines[2], 31u);
  EXPECT_EQ(at_lines[4], 21u);
  for (uint16_t i = 0; i < list->count; ++i) {
    EXPECT_EQ(list->entries[i].module_id, ses_modules().first->id);
    EXPECT_EQ(list->entries[i].unit_id, root_->unit.tu_ordinal);
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(CallPathTest, AFrameOfAnotherKindInnermostStartsWithTwoPlaceholders) {
  frm_frame* other_kind = at(other_, 0x200);
  other_kind->kind = 2;
  frames({other_kind, at(inner_, 0x110)});
  const ::debugengine::CLS* list = path();
  ASSERT_NE(list, nullptr);
  // The frame below it gives no position of its own: the other frame stands
  // for it.
  EXPECT_THAT(kinds(list), ElementsAre(2, 1, 100, 1));
  EXPECT_EQ(list->entries[0].module_id, 0);
  EXPECT_EQ(list->entries[0].statement.file_line, 0u);
  EXPECT_EQ(list->entries[3].module_id, ses_modules().first->id);
}

TEST_F(CallPathTest, MarksForCallersThatAreNoFrameBelow) {
  struct kind_case {
    uint8_t kind;
    uint16_t entry;
  };
  for (const kind_case c : {kind_case{3, 101}, {5, 103}, {10, 104}, {11, 200}, {16, 205}}) {
    frm_frame* other_kind = at(other_, 0x200);
    other_kind->kind = c.kind;
    frames({at(inner_, 0), other_kind, at(inner_, 0x110, 0)});
    EXPECT_THAT(kinds(path()), ElementsAre(2, 1, c.entry, 1, 2, 1)) << int(c.kind);
  }
  // An in-program call level not entered from the frame below gives the
  // mark 300.
  frames({at(inner_, 0, kHidden), at(inner_, 0x110)});
  EXPECT_THAT(kinds(path()), ElementsAre(2, 1, 300, 2, 1));
}

TEST_F(CallPathTest, NoFramesGiveNoPathAndOtherKindsAreInternalErrors) {
  frames({});
  EXPECT_EQ(path(), nullptr);
  frm_frame* odd = at(inner_, 0);
  odd->kind = 7;
  frames({odd});
  ::debugengine::CLS* out = nullptr;
  EXPECT_EQ(call([&] { cals_build(&out); }), -1);
  odd->kind = kProgramFrame;
  odd->state = 8;
  EXPECT_EQ(call([&] { cals_build(&out); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(26301u, 26302u));
}

}  // namespace
}  // namespace debugengine::testing
