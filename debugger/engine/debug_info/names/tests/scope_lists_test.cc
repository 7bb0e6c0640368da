// Scope lists: the program whose names are resolved and the programs it is
// nested in, each with the invocation found on the thread, and the header
// bits from the compile information.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// INNER (recursive) holds DEEP; OTHER beside it. INNER's code at 0x20-0x40
// of PROG.text, the stop at 0x30.
class ScopeListTest : public FrameTest {
 protected:
  // DEEP is listed right after INNER with depth 2, so it becomes INNER's first child, where deep_
  // is picked up. The replaced root names section 1 PROG.text, the section that stop_ gives by
  // text and inner_code_ by number, so the stop at 0x30 falls within 0x20-0x40.
  ScopeListTest() {
    qdi::Program inner = nested_program(2, "INNER");
    inner.record_kind = 1;
    inner.flags = 0x80;
    inner.attributes = 0x39;  // information bits 5, 4, 3 and 0
    inner.attr_e = 0x08;
    inner.charset = 1;        // national data, stored high byte first
    inner.state = 0x04;
    inner.national = 0x40;
    qdi::Program deep = nested_program(4, "DEEP");
    deep.depth = 2;
    deep.attr_e = 0x10;       // the decimal point is a comma
    qdi::Program other = nested_program(3, "OTHER");
    other.record_kind = 1;
    qdi::Unit unit = simple_unit("PROG", {inner, deep, other});
    qdi::Program cu = compilation_unit("PROG");
    cu.code_sections = {{1, "PROG.text"}};
    unit.programs[0] = cu;
    adopt_unit(unit);
    inner_->ranges = &inner_code_;
    inner_->range_count = 1;
    deep_ = inner_->first_child;
    stop_ = {svc_cstr_to_text("libprog.so", 3), svc_cstr_to_text("PROG.text", 3), nullptr, 0x30, 0};
  }
  // The body runs while inner_code_ and stop_ still exist. Clearing the pointers to them here
  // keeps FrameTest's destructor, which runs after these members are gone, from meeting dangling
  // addresses.
  ~ScopeListTest() override {
    ses_stop().location = nullptr;
    inner_->ranges = nullptr;
    inner_->range_count = 0;
  }

  // Copies of what the tests check, since the list itself is freed before build returns. The
  // result starts at -1, so a call that ends early doesn't look like a success.
  struct built {
    int result = -1;
    std::vector<std::string> programs;
    std::vector<uint16_t> statuses;
    std::vector<frm_frame*> frames;
    std::vector<uint8_t> header;
    uint32_t thread = 0;
    uint16_t message = 0;
    std::string insert;
  };
  // Builds, copies and frees the list within one call. A failed ASSERT leaves only the lambda, so
  // the test still gets whatever was filled in by then.
  built build(prg_node* program, uint32_t thread, const level_rec* level = nullptr) {
    built out;
    call([&] {
      msg_rec* message = nullptr;
      out.result = nam_build_scope_list(program, level, thread, &message);
      const scope_list* list = ses_operand().scopes;
      ASSERT_NE(list, nullptr);
      out.header.assign(list->header, list->header + 4);
      out.thread = list->thread;
      // One entry for the program and one for each level above it: level 2 gives 3.
      EXPECT_EQ(list->level_count, program->level + 1u);
      for (uint32_t i = 0; i < list->level_count; ++i) {
        const scope_entry& e = list->entries[i];
        out.programs.push_back(e.program == nullptr ? "-" : name_of(e.program));
        out.statuses.push_back(e.status);
        out.frames.push_back(e.frame);
      }
      if (message != nullptr) {
        out.message = message->number;
        ASSERT_EQ(message->insert_count, 1);
        out.insert = text_of(message->inserts[0]);
      }
      nam_free_scope_list();
      EXPECT_EQ(ses_operand().scopes, nullptr);
    });
    return out;
  }

  prg_node* deep_ = nullptr;
  tgt_location stop_{};
  prg_range inner_code_{1, kStatementCode, 0, 0x20, 0x40};
};

TEST_F(ScopeListTest, ALevelTwoProgramListsItselfItsOwnerAndTheRoot) {
  ASSERT_EQ(deep_->level, 2);
  built list = build(deep_, 0);
  EXPECT_EQ(list.result, 0);
  EXPECT_THAT(list.programs, ElementsAre("DEEP", "INNER", "PROG"));
  EXPECT_THAT(list.statuses, ElementsAre(8, 8, 8));
  // Language 3; the outermost program's information bits; DEEP's own comma.
  EXPECT_THAT(list.header, ElementsAre(0x03, 0x7F, 0x01, 0x00));
  EXPECT_EQ(list.thread, 0u);
}

// With a stop in INNER's code a plain frame gives 0, without a stop location 4, and a frame with
// the handler mark 2. No frame gives 8, and a LEVEL beyond the frames present gives 10 with
// message 100.
TEST_F(ScopeListTest, InvocationStatusesFollowTheFramesAndTheStopLocation) {
  frm_frame* plain = frame(inner_);
  frm_frame* marked = frame(inner_, kHandlerMark);
  frm_frame* older = frame(inner_);
  // The third field says that LEVEL was given, the fourth is its number. Generations count from
  // the oldest frame: with plain above older, 2 finds plain, while 3 finds nothing when plain is
  // alone.
  level_rec second{kLevelRecord, nullptr, 1, 2};
  level_rec third{kLevelRecord, nullptr, 1, 3};
  struct row {
    std::vector<frm_frame*> frames;
    bool at_stop;
    const level_rec* level;
    uint16_t status;
    frm_frame* found;
    int result;
    uint16_t message;
  } rows[] = {
      {{}, true, nullptr, 8, nullptr, 0, 0},
      {{plain}, true, nullptr, 0, plain, 0, 0},
      {{plain}, false, nullptr, 4, plain, 0, 0},
      {{marked}, true, nullptr, 2, marked, 0, 0},
      {{plain, older}, true, &second, 0, plain, 0, 0},  // generation 2 of 2: the newest
      {{plain}, true, &third, 10, nullptr, 1, 100},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "status " << r.status);
    // The rows share frames, so the stack is emptied and relinked each time. Pushing in reverse
    // makes the first frame listed the head: older goes in first, then plain with next pointing to
    // older.
    frm_stack_set_head(holder_, nullptr);
    for (auto it = r.frames.rbegin(); it != r.frames.rend(); ++it) {
      (*it)->next = frm_stack_head(holder_);
      frm_stack_set_head(holder_, *it);
    }
    ses_stop().location = r.at_stop ? &stop_ : nullptr;
    built list = build(inner_, kThread, r.level);
    EXPECT_EQ(list.result, r.result);
    EXPECT_EQ(list.statuses.at(0), r.status);
    EXPECT_EQ(list.frames.at(0), r.found);
    EXPECT_EQ(list.statuses.at(1), 8);  // the root
    // Masked, because this byte also carries the language number.
    EXPECT_EQ(list.header[0] & kScopeInnermostAtStop, r.status == 0 ? kScopeInnermostAtStop : 0);
    EXPECT_EQ(list.header[3], r.status == 10 ? kScopeLevelMissing : 0);
    EXPECT_EQ(list.message, r.message);
    if (r.message != 0) {
      EXPECT_EQ(list.insert, "INNER");
    }
    EXPECT_EQ(list.thread, kThread);
  }
  frm_stack_set_head(holder_, nullptr);
}

// DEEP has no invocation, but its owner INNER is at the stop, and that is enough for result 0. The
// innermost bit speaks for the first entry alone, so it stays clear.
TEST_F(ScopeListTest, AnOwnerAtTheStopMakesTheWholeListResolvable) {
  frames({frame(inner_)});
  ses_stop().location = &stop_;
  built list = build(deep_, kThread);
  EXPECT_EQ(list.result, 0);
  EXPECT_THAT(list.statuses, ElementsAre(8, 0, 8));
  EXPECT_EQ(list.header[0] & kScopeInnermostAtStop, 0);
  frm_stack_set_head(holder_, nullptr);
}

// Unlike a missing generation, which gives 100, a LEVEL on this program is refused with the
// entries left empty, though the list still has one per level.
TEST_F(ScopeListTest, LevelForAProgramThatCannotRecurGivesNinetyNine) {
  level_rec level{kLevelRecord, nullptr, 1, 1};
  built list = build(other_, kThread, &level);
  EXPECT_EQ(list.result, 1);
  EXPECT_EQ(list.message, 99);
  EXPECT_EQ(list.insert, "OTHER");
  EXPECT_THAT(list.programs, ElementsAre("-", "-"));
  level_rec latest{kLevelRecord, nullptr, 0, 0};  // LEVEL not given
  EXPECT_EQ(build(other_, kThread, &latest).result, 0);
}

// For language 2 the entries stay empty and the comma byte is 0 even though DEEP has the comma
// attribute; the language, the information bits and the thread are still filled in.
TEST_F(ScopeListTest, OtherLanguagesGetOnlyTheHeader) {
  deep_->language = 2;
  built list = build(deep_, kThread);
  EXPECT_EQ(list.result, 0);
  EXPECT_THAT(list.programs, ElementsAre("-", "-", "-"));
  EXPECT_THAT(list.header, ElementsAre(0x02, 0x7F, 0x00, 0x00));
  EXPECT_EQ(list.thread, kThread);
  EXPECT_EQ(call([&] {
              msg_rec* message = nullptr;
              nam_build_scope_list(nullptr, nullptr, 0, &message);
            }),
            -1);
  EXPECT_THAT(front_end::internal_errors(), ElementsAre(13161u));
}

}  // namespace
}  // namespace debugengine::testing
