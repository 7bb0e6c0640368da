// Call-stack frames on lists made by hand: generations and depth, the
// merge of hidden frames, the call position rule, the current position,
// the holder's misuses and the drops on thread events.
#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/tests/query_units.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

struct dropped_frame {
  uint16_t code;
  uint16_t reason;
  frm_frame* frame;
  bool operator==(const dropped_frame&) const = default;
};
std::vector<dropped_frame> dropped_frames;
int record_dropped(uint16_t code, uint16_t reason, uint32_t, frm_frame* frame) {
  dropped_frames.push_back({code, reason, frame});
  return 0;
}

class FramesTest : public FrameTest {
 protected:
  FramesTest() {
    adopt_unit(frame_unit({program_section(7, 2, {range_record(2, 1, 0x20, 1, 0x40), range_record(0, 1, 0x50, 1, 0x50)})}));
  }
};

TEST_F(FramesTest, GenerationsCountTheVisibleInvocationsFromTheOldest) {
  frm_frame* newest = frame(inner_);
  frm_frame* hidden = frame(inner_, kHidden);
  frm_frame* other = frame(other_);
  frm_frame* middle = frame(inner_);
  frm_frame* oldest = frame(inner_);
  frames({newest, hidden, other, middle, oldest});

  EXPECT_EQ(frm_count_generation(newest, nullptr), 3u);
  EXPECT_EQ(frm_count_generation(newest, other), 1u);
  EXPECT_EQ(frm_count_depth(newest, nullptr), 4u);
  EXPECT_EQ(frm_count_depth(hidden, nullptr), 2u);  // from the next visible frame of its program

  struct row {
    prg_node* program;
    uint32_t n;
    frm_frame* stop;
    int result;
    frm_frame* found;
  } rows[] = {
      {inner_, 0, nullptr, 0, newest}, {inner_, 1, nullptr, 0, oldest}, {inner_, 2, nullptr, 0, middle},
      {inner_, 3, nullptr, 0, newest}, {inner_, 4, nullptr, 4, nullptr}, {inner_, 1, other, 0, newest},
      {other_, 0, nullptr, 0, other},  {other_, 1, newest, 1, nullptr},  {root_, 0, nullptr, 1, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "n " << r.n);
    frm_frame* found = reinterpret_cast<frm_frame*>(1);
    EXPECT_EQ(frm_find_generation(kThread, r.program, r.n, r.stop, &found), r.result);
    EXPECT_EQ(found, r.found);
  }
}

TEST_F(FramesTest, AHiddenFrameTakesOverTheFollowingFramesOfItsProgram) {
  frm_frame* first = frame(inner_, kHidden | kDirectCaller, 7);
  frm_frame* last = frame(other_);
  frames({first, frame(inner_, kHidden, 8), frame(inner_, kHidden, 9), last});
  call([&] { frm_merge_hidden(first); });
  EXPECT_THAT(list(), ElementsAre(first, last));
  EXPECT_EQ(first->flags, kHidden);  // the last one's: hidden, no direct caller
  EXPECT_EQ(first->entry_ordinal, 9u);
}

TEST_F(FramesTest, AReturnAddressInsideAStatementRangeTakesTheRange) {
  frm_frame* f = frame(inner_);
  struct row {
    uint32_t offset;
    uint8_t state;
    uint32_t from, to;
  } rows[] = {
      {0x25, 2, 0x20, 0x40},  // 5 bytes into a range of kind 2
      {0x40, 2, 0x20, 0x40},  // its last byte is inside
      {0x20, 1, 0x1B, 0x20},  // its start is not: the call before it
      {0x50, 1, 0x4B, 0x50},  // a range without length holds nothing
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.offset);
    frm_apply_call_rule(f, 1, r.offset);
    EXPECT_EQ(f->state, r.state);
    EXPECT_EQ(f->from.offset, r.from);
    EXPECT_EQ(f->to.offset, r.to);
    EXPECT_EQ(f->to.section, 1);
  }
  std::vector<uint8_t> states;
  for (uint32_t kind = 0; kind <= 8; ++kind) states.push_back(frm_range_state(kind));
  EXPECT_THAT(states, ElementsAre(1, 5, 2, 6, 3, 2, 4, 7, 1));
}

TEST_F(FramesTest, TheCurrentPositionIsTheInnermostPositionedFrames) {
  frm_frame* f = nullptr;
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  auto current = [&] { return frm_current_position(kThread, &f, &program, &section, &offset); };
  EXPECT_EQ(current(), 10);  // no frames
  frm_frame* temporary = frame(inner_, kTemporary, 1, 1);
  temporary->to = {1, 0x30};
  frames({temporary});
  EXPECT_EQ(current(), 10);
  frm_frame* entered = frame(inner_);
  frames({entered});
  EXPECT_EQ(current(), 11);  // no position and nothing further out
  frm_frame* caller = frame(other_, 0, 1, 1);
  caller->to = {1, 0};
  frames({entered, caller});
  EXPECT_EQ(current(), 11);  // the caller's position has no offset
  caller->to = {1, 0x44};
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(f, caller);
  EXPECT_EQ(program, other_);
  EXPECT_EQ(offset, 0x44u);

  frm_frame odd{};
  EXPECT_EQ(call([&] { frm_position(kThread, &odd, &program, &section, &offset); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(11007));
}

TEST_F(FramesTest, AFramesPositionIsTheStopsForTheInnermostFrameInItsProgram) {
  frm_frame* innermost = frame(inner_, 0, 1, 1);
  innermost->from = {1, 0x20};
  frm_frame* outer = frame(other_);
  frames({innermost, outer});
  thr_entry* entry = &thr_table_find(ses_run().threads, kThread)->entry;
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  auto position = [&](const frm_frame* f) { return frm_position(kThread, f, &program, &section, &offset); };
  EXPECT_EQ(position(innermost), 1);  // no stop position
  thr_set_position(entry, inner_, 1, 0x28);
  EXPECT_EQ(position(innermost), 0);
  EXPECT_EQ(offset, 0x28u);
  thr_set_position(entry, other_, 1, 0x90);  // the stop lies elsewhere: the frame's own
  EXPECT_EQ(position(innermost), 0);
  EXPECT_EQ(program, inner_);
  EXPECT_EQ(offset, 0x20u);
  thr_set_position(entry, inner_, 1, 0);  // in the program without an offset
  EXPECT_EQ(position(innermost), 1);
  EXPECT_EQ(position(outer), 1);  // an outer frame without a position
  outer->state = 1;
  outer->from = {1, 0x60};
  EXPECT_EQ(position(outer), 0);
  EXPECT_EQ(offset, 0x60u);
}

TEST_F(FramesTest, TheHolderRefusesWhatItCannotKeep) {
  frm_frame* exited = frame(inner_, 0, 1, 3);
  struct row {
    const char* what;
    std::function<void()> work;
    uintptr_t code;
  } rows[] = {
      {"park without an exited frame", [&] { frm_stack_park(holder_); }, 11601},
      {"park twice",
       [&] {
         frm_stack_set_exited(holder_, exited);
         frm_stack_park(holder_);
         frm_stack_set_exited(holder_, frame(inner_));
         frm_stack_park(holder_);
       },
       11600},
      {"unpark over an exited frame", [&] { frm_stack_unpark(holder_); }, 11602},
      {"save twice",
       [&] {
         frm_stack_save(holder_, exited);
         frm_stack_save(holder_, exited);
       },
       11603},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    front_end::messages.clear();
    EXPECT_EQ(call(r.work), -1);
    EXPECT_THAT(internal_errors(), ElementsAre(r.code));
  }
  // The parked frame comes off the list again, and the saved position back.
  frm_stack_set_exited(holder_, nullptr);
  frm_stack_unpark(holder_);
  EXPECT_EQ(frm_stack_exited(holder_), exited);
  EXPECT_EQ(frm_stack_head(holder_), nullptr);
  frm_frame* other = frame(other_);
  frm_stack_restore(holder_, other);
  EXPECT_EQ(other->state, 3);
  frm_stack_restore(holder_, other);  // once only

  frm_frame* temporary = frame(inner_);
  frm_stack_push(holder_, other);
  EXPECT_EQ(frm_stack_pop_temporary(holder_), nullptr);
  frm_stack_push_temporary(holder_, temporary);
  EXPECT_EQ(frm_stack_pop_temporary(holder_), temporary);
  EXPECT_THAT(list(), ElementsAre(other));
}

TEST_F(FramesTest, FramesDroppedOnThreadEventsAreToldToTheCheckHooks) {
  dropped_frames.clear();
  call([&] { ses_set_check_hook(13, record_dropped, 0); });
  frm_frame* hidden = frame(inner_, kHidden);
  frm_frame* visible = frame(inner_);
  frames({hidden, visible});
  frm_stack_set_exited(holder_, frame(other_));
  EXPECT_EQ(call([&] { frm_on_thread_event(16, 0); }), 0);  // every live thread, reason 5
  EXPECT_THAT(dropped_frames, ElementsAre(dropped_frame{8, 5, hidden}, dropped_frame{5, 5, visible}));
  EXPECT_EQ(frm_stack_head(holder_), nullptr);
  EXPECT_EQ(frm_stack_exited(holder_), nullptr);

  dropped_frames.clear();
  frm_frame* ended = frame(inner_);
  frames({ended});
  EXPECT_EQ(call([&] { frm_on_thread_event(4, kThread); }), 0);
  EXPECT_THAT(dropped_frames, ElementsAre(dropped_frame{5, 0, ended}));
  EXPECT_EQ(call([&] { frm_on_thread_event(3, kThread); }), 0);  // a thread start drops nothing
  EXPECT_EQ(dropped_frames.size(), 1u);
}

TEST_F(FramesTest, ARebuildLeavesFramesThatAreThere) {
  frm_frame* kept = frame(inner_);
  frames({kept});
  int result = 0;
  EXPECT_EQ(call([&] { result = frm_build_stack(kThread); }), 0);  // no target is asked
  EXPECT_EQ(result, 1);
  EXPECT_THAT(list(), ElementsAre(kept));
  EXPECT_EQ(call([&] { frm_build_stack(99); }), 0);  // a thread without a list
}

// A class's FACTORY and OBJECT paragraphs are searched along the thread's
// call stack first, as programs are: of two classes CLS in two modules,
// the one whose paragraph is on the thread's stack.
TEST_F(FramesTest, TheCallStackLeadsTheClassSearch) {
  auto class_unit = [](const std::string& name) {
    qdi::Unit unit;
    unit.language = "OOCOBOL    ";
    unit.programs = {program(11, 1, 0, "CLS"), program(23, 2, 1, "CLS"), program(24, 3, 2, "FACTORY"),
                     program(25, 4, 2, "OBJECT")};
    unit.sections.push_back({1,
                             {qdi::start(1), qdi::start(2), qdi::start(3), qdi::end(3), qdi::start(4), qdi::end(4),
                              qdi::end(2), qdi::end(1)}});
    unit.option_text = name;
    unit.address_descriptor = name + ".rodata";
    return unit;
  };
  auto object_of = [](prg_node* root) {
    prg_node* factory = root != nullptr && root->first_child != nullptr ? root->first_child->first_child : nullptr;
    return factory != nullptr ? factory->next : nullptr;
  };
  prg_node* objects[] = {object_of(adopt(class_unit("CLSA"), "libclsa.so")),
                         object_of(adopt(class_unit("CLSB"), "libclsb.so"))};
  ASSERT_NE(objects[0], nullptr);
  ASSERT_NE(objects[1], nullptr);
  name_record* cls = nullptr;
  call([&] { cls = svc_make_name(3, 0, "CLS", 3); });
  auto find = [&] {
    prg_node* found = nullptr;
    EXPECT_EQ(call([&] { EXPECT_EQ(prg_find_class(kThread, cls, 0, &found), kNameFound); }), 0);
    return found;
  };
  prg_node* by_modules = find();
  ASSERT_TRUE(by_modules == objects[0] || by_modules == objects[1]);
  prg_node* on_stack = by_modules == objects[0] ? objects[1] : objects[0];
  frames({frame(on_stack)});
  EXPECT_EQ(find(), on_stack);
  frames({});
  EXPECT_EQ(find(), by_modules);
}

// A unit of another module holding the same programs.
TEST_F(FramesTest, TheCallStackLeadsTheNameSearch) {
  prg_node* other_root = adopt(frame_unit());
  ASSERT_NE(other_root, nullptr);
  prg_node* other_inner = other_root->first_child;
  name_record* outer = nullptr;
  name_record* name = nullptr;
  call([&] {
    outer = svc_make_name(5, 0, "INNER", 3);  // a nested program is named after the unit's first program
    name = svc_make_name(5, 0, "INNER", 3);
  });
  auto find = [&] {
    prg_node* found = nullptr;
    EXPECT_EQ(prg_find_by_name(kThread, outer, name, 0x4, &found), kNameFound);
    return found;
  };
  prg_node* first = find();  // by the modules alone
  ASSERT_TRUE(first == inner_ || first == other_inner);
  prg_node* later = first == inner_ ? other_inner : inner_;
  frames({frame(later)});
  EXPECT_EQ(find(), later);  // on the call stack
  frames({frame(later->next)});
  EXPECT_EQ(find(), later);  // in the unit of a program on the call stack
  frames({});
  EXPECT_EQ(find(), first);

  std::vector<prg_node*> visited;
  frames({frame(inner_), frame(inner_), frame(other_), frame(inner_)});
  auto visit = [](const prg_visit& v, void* user) {
    static_cast<std::vector<prg_node*>*>(user)->push_back(v.node);
    return 1;
  };
  EXPECT_EQ(prg_walk_frames(kThread, 0x4, visit, &visited), 0);
  EXPECT_THAT(visited, ElementsAre(inner_, other_, inner_));  // the repeated frame once
}

}  // namespace
}  // namespace debugengine::testing
