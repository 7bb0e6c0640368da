// Object operations ("::" and AS) and object assignments, against the
// runtime's own objects in engine_object_debuggee at its second stop
// (tests/object_debuggee_fixture.h).
#include "debugger/engine/operands/operand_checks/tree_sides.h"
#include "debugger/engine/tests/object_debuggee_fixture.h"
#include "debugger/engine/tests/operand_check_runs.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class ObjectOperationsTest : public ObjectDebuggeeTest {
 protected:
  void SetUp() override {
    ObjectDebuggeeTest::SetUp();
    inner_frame_.kind = kProgramFrame;
    inner_frame_.program = inner_;
  }

  // The condition of subcommand `code` (SET: its assignment, LINK: its
  // operand) resolved in
  // INNER and checked: the result and the messages queued; in *address
  // where the last item called `name` lies.
  struct outcome {
    int result = -1;
    std::vector<message> messages;
    uint16_t object_op = 0;  // the subcommand is analysed again at the hit
  };
  outcome condition(uint8_t code, const std::string& text, uint64_t* address = nullptr,
                    const std::string& name = "COUNTER") {
    outcome out;
    ERR* err = nullptr;
    EXPECT_EQ(call([&] {
      const check_run run = run_operand_checks(inner_, &inner_frame_, code, {text}, 0, 0, [&](expr_node* tree) {
        if (address != nullptr) *address = address_of_last(tree, name);
      });
      out.result = run.result;
      out.object_op = run.object_op;
    }, &err), 0) << ::testing::PrintToString(internal_errors());
    out.messages = messages_of(err);
    return out;
  }

  // The debuggee address the last item named `name` of the tree resolved to.
  static uint64_t address_of_last(const expr_node* tree, const std::string& name) {
    uint64_t found = 0;
    for (const expr_node* side : {tree->left, tree->right}) {
      if (side == nullptr) continue;
      if (const uint64_t deeper = address_of_last(side, name); deeper != 0) found = deeper;
    }
    const data_ref* ref = opr_operand_ref(tree->operand);
    if (ref != nullptr && ref->name != nullptr && text(ref->name) == name) found = ref->address;
    return found;
  }

  // The condition of subcommand `code` resolved and checked as
  // condition() does, in an engine call whose own result is given: -1 for
  // an internal error.
  int ended(uint8_t code, const std::string& text, outcome* out) {
    ERR* err = nullptr;
    const int called = call([&] { out->result = run_operand_checks(inner_, &inner_frame_, code, {text}).result; }, &err);
    out->messages = messages_of(err);
    if (called != 0) ses_operand().scopes = nullptr;  // the call's work memory went with it
    return called;
  }

  frm_frame inner_frame_{};
};

// "::" takes the object the reference designates and resolves the name in
// that object's class: each name of a chain in the class of the object the
// name before it designates.
TEST_F(ObjectOperationsTest, NamesAreResolvedInTheClassOfEachObject) {
  uint64_t counter = 0;
  const outcome of_b = condition(kCmdIf, "OBJREF::COUNTER > 5", &counter);
  ASSERT_EQ(of_b.result, 0) << ::testing::PrintToString(of_b.messages);
  EXPECT_EQ(read<int32_t>(counter), 6) << "B's part of the instance";
  const outcome of_a = condition(kCmdIf, "OBJREF::AREF::COUNTER > 5", &counter);
  ASSERT_EQ(of_a.result, 0) << ::testing::PrintToString(of_a.messages);
  EXPECT_EQ(read<int32_t>(counter), 9) << "A's part of the instance AREF designates";
  EXPECT_THAT(condition(kCmdIf, "OBJREF::NOSUCH > 5").messages, ElementsAre(message{33, {"B:OBJECT", "NOSUCH"}}));
  EXPECT_THAT(condition(kCmdIf, "OBJREF::AREF::NOSUCH > 5").messages,
              ElementsAre(message{33, {"A:OBJECT", "NOSUCH"}}));
  EXPECT_THAT(condition(kCmdIf, "OBJREF::AREF::AREF::COUNTER > 5").messages,
              ElementsAre(message{33, {"A:OBJECT", "AREF"}}));
}

// What only the point's hit can tell is kept by BRK and refused by IF: a
// null reference (4388), an object not of the class AS names (4389, with
// the name when it was written as a data name), a constant subscript of a
// table of references out of its bounds (4368); a left side that is no
// object reference is refused by both.
TEST_F(ObjectOperationsTest, WhatTheHitMayChangeWaitsInBrkAndIsRefusedInIf) {
  struct row {
    std::string text;
    std::vector<message> in_if;
  };
  for (const row& r : std::vector<row>{
           {"NULLREF::COUNTER > 5", {{4388, {"NULLREF"}}}},
           {"NULLREF AS 'B'::COUNTER > 5", {{4388, {"NULLREF"}}}},
           {"OBJREF AS 'C'::COUNTER > 5", {{4389, {}}}},
           {"OBJREF AS COUNT::COUNTER > 5", {{4389, {"COUNT"}}}},
           {"OBJREF::COUNTER = 'X'", {{4608, {"="}}}},
           {"REFS(2)::COUNTER > 5", {{4388, {"REFS"}}}},
           {"REFS(3)::COUNTER > 5", {{4368, {"REFS", "1"}}}},
       }) {
    const outcome refused = condition(kCmdIf, r.text);
    EXPECT_EQ(refused.result, 1) << r.text;
    EXPECT_EQ(refused.messages, r.in_if) << r.text;
    const outcome kept = condition(kCmdBrk, r.text);
    EXPECT_EQ(kept.result, 0) << r.text << ::testing::PrintToString(kept.messages);
    EXPECT_EQ(kept.object_op, 1) << r.text;
  }
  for (uint8_t code : {kCmdIf, kCmdBrk})
    EXPECT_THAT(condition(code, "COUNT::COUNTER > 5").messages, ElementsAre(message{4385, {"COUNT"}}));
  // The classes the object is of: its own and the one its class list adds.
  for (const std::string text : {"OBJREF AS 'B'::COUNTER > 5", "OBJREF AS 'A'::COUNTER > 5", "REFS(1)::COUNTER > 5"})
    EXPECT_EQ(condition(kCmdIf, text).result, 0) << text;
}

// AS names the part of the object the name lies in: COUNTER of the A part
// of the B instance (0, untouched), beside B's own (6).
TEST_F(ObjectOperationsTest, AsReadsThePartOfTheClassItNames) {
  for (const auto& [text, value] :
       {std::pair{"OBJREF AS 'B'::COUNTER > 5", 6}, std::pair{"OBJREF AS 'A'::COUNTER > 5", 0}}) {
    uint64_t counter = 0;
    ASSERT_EQ(condition(kCmdIf, text, &counter).result, 0) << text;
    EXPECT_EQ(read<int32_t>(counter), value) << text;
  }
}

// An object item receiving an object asks the runtime whether the object
// conforms to the item's class.
TEST_F(ObjectOperationsTest, AReferenceOfAClassTakesOnlyObjectsThatConform) {
  EXPECT_EQ(condition(kCmdSet, "BREF = OBJREF").result, 0);
  EXPECT_EQ(condition(kCmdSet, "CREF = NULLREF").result, 0);
  EXPECT_THAT(condition(kCmdSet, "CREF = OBJREF").messages, ElementsAre(message{4624, {}}));
  EXPECT_THAT(condition(kCmdSet, "BREF = OBJREF::AREF").messages, ElementsAre(message{4624, {}})) << "an A is no B";
}

// References the runtime cannot make an object of (another item's
// storage, an unmapped address, into the middle of an object: as a
// reference to an object that has gone), and objects of classes with
// names no class of the debug information has (empty, 255 characters):
// messages, kept by BRK for the hit.
TEST_F(ObjectOperationsTest, ObjectsTheRuntimeCannotNameGiveMessages) {
  for (const std::string odd : {"UNNAMED", "LONGNAMED"}) {
    EXPECT_THAT(condition(kCmdIf, odd + "::COUNTER > 5").messages, ElementsAre(message{4386, {"COUNTER"}})) << odd;
    EXPECT_EQ(condition(kCmdBrk, odd + "::COUNTER > 5").result, 0) << odd;
    EXPECT_THAT(condition(kCmdIf, odd + " AS 'B'::COUNTER > 5").messages, ElementsAre(message{4389, {}})) << odd;
  }
  uint64_t cell = 0, count = 0;
  ASSERT_EQ(condition(kCmdIf, "OBJREF = NULL", &cell, "OBJREF").result, 0);
  ASSERT_EQ(condition(kCmdIf, "COUNT = 1", &count, "COUNT").result, 0);
  const uint64_t object = read<uint64_t>(cell);
  for (uint64_t damaged : {count, uint64_t{0x10}, object + 1, object + 8}) {
    SCOPED_TRACE(damaged);
    call([&] {
      tgt_mem_request write{nullptr, nullptr, 0, cell, sizeof damaged, &damaged};
      ASSERT_EQ(eng_write_target(&write), 0);
    });
    for (const std::string text : {"OBJREF::COUNTER > 5", "OBJREF AS 'B'::COUNTER > 5"}) {
      EXPECT_THAT(condition(kCmdIf, text).messages, ElementsAre(message{4388, {"OBJREF"}})) << text;
      EXPECT_EQ(condition(kCmdBrk, text).result, 0) << text;
    }
    EXPECT_THAT(condition(kCmdSet, "BREF = OBJREF").messages, ElementsAre(message{4388, {"OBJREF"}}));
  }
}

// Answers the engine cannot take from the runtime: a status no request
// has ends the call with the request's internal error; objects that
// vanish between two requests (after each number of answers in turn) give
// a message or an internal error, never more; a class name whose length
// runs past its field is cut there (and names no class of the debug
// information).
TEST_F(ObjectOperationsTest, AnswersTheEngineCannotTake) {
  struct unknown {
    uint32_t request;
    uint8_t code;
    std::string text;
    uintptr_t error;
  };
  for (const unknown& u : std::vector<unknown>{{2001, kCmdIf, "OBJREF::COUNTER > 5", 11932},
                                               {2002, kCmdIf, "OBJREF::COUNTER > 5", 11936},
                                               {2003, kCmdIf, "OBJREF AS 'B'::COUNTER > 5", 11940},
                                               {2008, kCmdSet, "BREF = OBJREF", 11955}}) {
    SCOPED_TRACE(u.request);
    odd_answers({u.request, -1, 0});
    outcome out;
    EXPECT_EQ(ended(u.code, u.text, &out), -1);
    ASSERT_FALSE(internal_errors().empty());
    EXPECT_EQ(internal_errors().back(), u.error);
  }
  for (int32_t answered = 0; answered < 6; ++answered) {
    for (const auto& [code, text] : {std::pair{kCmdIf, "OBJREF::AREF::COUNTER > 5"},
                                     std::pair{kCmdIf, "OBJREF AS 'A'::COUNTER > 5"},
                                     std::pair{kCmdSet, "BREF = OBJREF"}}) {
      SCOPED_TRACE(::testing::Message() << text << " after " << answered);
      odd_answers({0, answered, 0});
      outcome out;
      const int called = ended(code, text, &out);
      EXPECT_TRUE(called == -1 || (called == 0 && (out.result == 0 || !out.messages.empty())))
          << called << " " << out.result;
    }
  }
  odd_answers({0, -1, 1});
  EXPECT_THAT(condition(kCmdIf, "OBJREF::COUNTER > 5").messages, ElementsAre(message{4386, {"COUNTER"}}));
  odd_answers({0, -1, 0});
  EXPECT_EQ(condition(kCmdIf, "OBJREF::COUNTER > 5").result, 0) << "the entry passes sound answers on";
}

// Items no subcommand takes where these stand: a group flagged as one
// compared or assigned (4619), an object reference of record kind 240
// receiving (4621), a class name on the right of "::", which needs an
// object of its own (4396, not kept for the hit), a linkage group (3986)
// and a linkage item flagged as without a fixed address (3985) in LINK.
TEST_F(ObjectOperationsTest, ItemsNotTakenWhereTheyStand) {
  struct row {
    uint8_t code;
    std::string text;
    message expected;
  };
  for (const row& r : std::vector<row>{
           {kCmdIf, "GROUPED = 'X'", {4619, {"GROUPED"}}},
           {kCmdSet, "GROUPED = 'X'", {4619, {"GROUPED"}}},
           {kCmdSet, "SELFREF = NULL", {4621, {"SELFREF"}}},
           {kCmdIf, "OBJREF::KLASS > 5", {4396, {"KLASS"}}},
           {kCmdBrk, "OBJREF::KLASS > 5", {4396, {"KLASS"}}},
           {kCmdLink, "LNKGROUP", {3986, {"LNKGROUP"}}},
           {kCmdLink, "LNKODD", {3985, {"LNKODD"}}},
       }) {
    const outcome o = condition(r.code, r.text);
    EXPECT_EQ(o.result, 1) << r.text;
    EXPECT_THAT(o.messages, ElementsAre(r.expected)) << r.text;
  }
}

}  // namespace
}  // namespace debugengine::testing
