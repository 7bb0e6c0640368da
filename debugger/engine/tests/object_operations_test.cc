// Object operations ("::" and AS) in conditions, against the runtime's own
// objects in engine_object_debuggee at its second stop: program INNER of
// the program area OBJD holds a reference to an instance of class B and a
// null reference; B's object part holds COUNTER (6) and a reference AREF
// to an instance of class A, whose object part holds COUNTER (9). The
// classes' debug information is loaded beside the program's.
#include "debugger/engine/analysis/subcommand_codes.h"
#include "debugger/engine/operand_checks/operand_checks.h"
#include "debugger/engine/operand_checks/tree_sides.h"
#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/sanitized_debuggee.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// An item of a class's object part: its storage in the object's data.
item object_data(std::string name, uint32_t offset, uint32_t length, uint16_t type, uint8_t digits = 0) {
  return typed(1, std::move(name), in_data(offset, length, 0x08), type, digits);
}

class ObjectOperationsTest : public TargetOn<DataItemsTest> {
 protected:
  void SetUp() override {
    module_ = "engine_object_debuggee";
    area_ = "OBJD";
    minor_ = 2;
    statement_offsets_ = {0, 0, 0};
    inner_record_kind_ = 21;
    indexed_ = true;
    build({field(1, "PROG", -1, std::nullopt, 22)},
          {typed(1, "OBJREF", in_data(0, 8), 141), typed(1, "NULLREF", in_data(8, 8), 141),
           typed(1, "COUNT", in_data(16), 2, 9)});
    add_class("B", {object_data("COUNTER", 0, 4, 2, 9), object_data("AREF", 8, 8, 141)});
    add_class("A", {object_data("COUNTER", 0, 4, 2, 9)});
    ASSERT_EQ(start(ENGINE_OBJECT_DEBUGGEE, ""), 0);
    target_event stop{};
    for (int i = 0; i < 2; ++i) ASSERT_EQ(run_to(kTargetRuntimeNotice, &stop).back(), kTargetRuntimeNotice);
    session_.run_flags |= 1;
    inner_frame_.kind = kProgramFrame;
    inner_frame_.program = inner_;
  }

  // A class of a unit of its own: the class (ID 2) and its OBJECT part
  // (ID 3) holding the items.
  qdi::Unit class_unit(const std::string& name, const std::vector<item>& items, uint32_t base) const {
    qdi::Unit u;
    u.minor = minor_;
    u.programs.push_back(compilation_unit(name));
    qdi::Program class_program = nested_program(2, name);
    class_program.record_kind = 23;
    qdi::Program object = nested_program(3, "OBJECT");
    object.record_kind = 25;
    object.depth = 2;
    u.programs.push_back(class_program);
    u.programs.push_back(object);
    u.sections.push_back({1, {qdi::start(1), qdi::statement(301, 10), qdi::start(2), qdi::statement(301, 20),
                              qdi::start(3), qdi::statement(301, 30), qdi::end(3), qdi::end(2), qdi::end(1)}});
    qdi::Section data{kDataDescriptions, {qdi::start(3)}};
    for (qdi::Record& r : records(items, base, true)) data.records.push_back(std::move(r));
    data.records.push_back(qdi::end(3));
    u.sections.push_back(name_index(3, items, base));
    u.sections.push_back(data);
    return u;
  }
  void add_class(const std::string& name, const std::vector<item>& items) {
    // A first load tells where the reader puts the object part's items.
    write("PROG.qdi", qdi::file_bytes({class_unit(name, items, 0)}));
    ASSERT_EQ(load("PROG.OBJ"), 0);
    ASSERT_NE(chain_, nullptr);
    ASSERT_NE(chain_->first_child, nullptr);
    ASSERT_NE(chain_->first_child->first_child, nullptr);
    const uint32_t base = chain_->first_child->first_child->sec3_ref;
    ASSERT_NE(adopt(class_unit(name, items, base), module_.c_str()), nullptr);
  }

  // The condition of subcommand `code` resolved in INNER and checked: the
  // result and the messages queued.
  struct outcome {
    int result = -1;
    std::vector<message> messages;
  };
  outcome condition(uint8_t code, const std::string& text, uint64_t* counter = nullptr) {
    outcome out;
    ERR* err = nullptr;
    EXPECT_EQ(call([&] {
      msg_rec* message = nullptr;
      ASSERT_EQ(nam_build_scope_list(inner_, nullptr, 0, &message), 0);
      session_.scopes->entries[0].frame = &inner_frame_;
      session_.scopes->header[0] = static_cast<uint8_t>((session_.scopes->header[0] & 0x07) | code << 3);
      parsed_cmd cmd{};
      cmd.code = code;
      counted_text* operand = svc_cstr_to_text(text.c_str(), 0);
      ASSERT_EQ(opr_parse_expression_text(operand, code, &cmd.condition), kCondition) << text;
      uint16_t object_op = 0;
      out.result = opr_resolve_operands(inner_, cmd.condition, nullptr, 0, &message, &object_op);
      if (counter != nullptr && out.result == 0) *counter = address_of_last(cmd.condition, "COUNTER");
      if (out.result == 1 && message != nullptr) svc_report_message(message);
      if (message != nullptr) svc_free_msg_rec(message);
      message = nullptr;
      if (out.result == 0) out.result = opr_check_condition(&cmd, &message);
      if (message != nullptr) svc_free_msg_rec(message);
      nam_free_scope_list();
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

  LeakCheckOff leak_check_off_;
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
// the name when it was written as a data name); a left side that is no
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
       }) {
    const outcome refused = condition(kCmdIf, r.text);
    EXPECT_EQ(refused.result, 1) << r.text;
    EXPECT_EQ(refused.messages, r.in_if) << r.text;
    const outcome kept = condition(kCmdBrk, r.text);
    EXPECT_EQ(kept.result, 0) << r.text << ::testing::PrintToString(kept.messages);
  }
  for (uint8_t code : {kCmdIf, kCmdBrk})
    EXPECT_THAT(condition(code, "COUNT::COUNTER > 5").messages, ElementsAre(message{4385, {"COUNT"}}));
  // The classes the object is of: its own and the one its class list adds.
  for (const std::string text : {"OBJREF AS 'B'::COUNTER > 5", "OBJREF AS 'A'::COUNTER > 5"})
    EXPECT_EQ(condition(kCmdIf, text).result, 0) << text;
}

}  // namespace
}  // namespace debugengine::testing

