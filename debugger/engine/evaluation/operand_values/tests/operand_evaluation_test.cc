// Operands evaluated over the items of tests/programs/data_refs.s: the
// sign change of zoned, packed, binary and external floating-point values,
// unary plus, ADDR and LENGTH, the right side of "::" in its class's scope
// list (given back on every way out), and the truth test of values.
#include <cstring>
#include <string>

#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/program_model/item_descriptors/int_target.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// What one evaluation gave, copied out of its records. The result starts at 0xFFFF, which is none
// of the answers 0, 1 and 100, so an evaluation that stops early cannot pass for a success.
struct evaluated {
  uint16_t result = 0xFFFF;
  uint16_t message = 0;
  uint32_t kind = 0;
  uint8_t category = 0;
  uint32_t length = 0;
  std::string bytes;      // the value's data bytes
  int64_t number = 0;     // its integer value
  uint8_t numeric_flags_1 = 0;
};

// Builds operand trees by hand and hands them to cnv_evaluate_operand inside the fixture's scope,
// so that an operator is tested without a whole command around it.
class OperandEvaluationTest : public DataRefsTest {
 protected:
  static expr_node* op_node(uint8_t op, expr_node* right, uint8_t flags = 0) {
    auto* node = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
    node->kind_code = kExprNodeRecord;
    node->node_kind = kNodeOperator;
    node->op = op;
    node->flags = flags;
    node->priority = op == kOpLength ? 24 : 0;  // FUNCTION LENGTH
    node->right = right;
    return node;
  }

  // Takes numbers and bytes out of the operand while the call is still running, so that the checks
  // made afterwards follow no pointer into its records.
  static evaluated report(uint16_t result, operand_rec* operand, const msg_rec* message) {
    evaluated e;
    e.result = result;
    if (message != nullptr) e.message = message->number;
    if (operand->desc != nullptr) {
      // The last descriptor of the chain is the item's own; the ones before it are outer levels,
      // whose category and length would be the wrong ones to compare.
      const item_desc* item = operand->desc;
      while (item->next != nullptr) item = item->next;
      e.category = item->category;
      e.length = item->length;
    }
    if (operand->numeric != nullptr) e.numeric_flags_1 = operand->numeric->flags_1;
    // Only an operand in value form has a payload that starts with a kind code. A data reference
    // leaves kind at 0 and bytes empty.
    if (operand->form == kOperandValue && operand->payload != nullptr) {
      e.kind = *static_cast<const uint32_t*>(operand->payload);
      if (e.kind == kValueInt32) e.number = static_cast<const value_int32*>(operand->payload)->value;
      else if (e.kind == kValueInt64) e.number = static_cast<const value_int64*>(operand->payload)->value;
      else if (e.kind != kValueFigurative) {
        const text_view text = mov_text_of(operand->payload);
        e.bytes.assign(reinterpret_cast<const char*>(text.bytes), text.length);
      }
    }
    return e;
  }

  // `op` applied to the operand text (no operator: the operand itself).
  evaluated evaluate(const std::string& text, uint8_t op = 0, uint8_t flags = 0) {
    evaluated e;
    // A failed ASSERT leaves only this lambda, so evaluate still returns, with its start values in
    // place.
    in_scope([&] {
      expr_node* node = operand_tree(text);
      ASSERT_NE(node, nullptr) << text;
      if (op != 0) node = op_node(op, node, flags);
      operand_rec operand{};
      msg_rec* message = nullptr;
      prg_node* class_program = nullptr;
      const uint16_t result = cnv_evaluate_operand({node, nullptr, &operand, &message, &class_program, 0});
      e = report(result, &operand, message);
    });
    return e;
  }
};

TEST_F(OperandEvaluationTest, TheSignChangeFollowsTheCategory) {
  struct row {
    const char* text;
    uint8_t category;
    std::string bytes;
  };
  // The zoned sign sits in the last digit's zone: '2' is 0x32 and becomes 0x52, 'R'. The packed
  // sign is the last half byte, so 123 turns into 12 3D. A floating-point text that has a minus
  // gets a plus in its place and keeps its length.
  for (const row& r : {row{"12", 31, "1R"}, row{"ZONED", 31, "12S"}, row{"PACKED", 32, "\x12\x3D"},
                       row{"1.5E+02", 33, "-1.5E+02"}, row{"-1.5E+02", 33, "+1.5E+02"}}) {
    SCOPED_TRACE(r.text);
    const evaluated e = evaluate(r.text, kOpNegate);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.category, r.category);
    EXPECT_EQ(e.bytes, r.bytes);
  }
  // A text without a sign gets a minus in front, one byte longer, and the
  // mantissa-sign bit of its attributes.
  const evaluated floating = evaluate("1.5E+02", kOpNegate);
  // The text grows from 7 bytes to 8, while the descriptor goes from 2 to 3.
  EXPECT_EQ(floating.length, 2u + 1u);  // the descriptor counts the digits
  EXPECT_EQ(floating.numeric_flags_1 & 0x01, 0x01);
  EXPECT_EQ(evaluate("MINUS1", kOpNegate).number, 1);
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(OperandEvaluationTest, ABigEndianBinaryIsNegatedInItsOwnByteOrder) {
  // BIN3 holds the bytes "12C": 0x313243.
  int32_t value = 0;
  // The value is read back through a move, not from the payload bytes, so the check holds only if
  // category and byte order still agree after the sign change.
  in_scope([&] {
    operand_rec operand{};
    msg_rec* message = nullptr;
    prg_node* class_program = nullptr;
    // Leaving the lambda here keeps value at 0, and the comparison after the call then fails as
    // well.
    ASSERT_EQ(cnv_evaluate_operand({op_node(kOpNegate, operand_tree("BIN3")), nullptr, &operand, &message,
                                    &class_program, 0}),
              0);
    // The sign change works in the native category, so finding 'B' again shows that the operand
    // was turned back.
    EXPECT_EQ(operand.desc->category, 'B');
    ASSERT_EQ(cnv_move_to_int32(&operand, 0x81, &value, &message), 0);
  });
  EXPECT_EQ(value, -0x313243);
}

TEST_F(OperandEvaluationTest, PlusLeavesNumbersAndMakesZeroAOneDigitZonedZero) {
  // ZERO is a figurative constant without digits of its own, so plus has to make a real number of
  // it. CNT3 below takes the other path, where the value stays and only the 0x04 attribute bit is
  // added.
  const evaluated zero = evaluate("ZERO", kOpUnaryPlus);
  EXPECT_EQ(zero.result, 0);
  EXPECT_EQ(zero.kind, kValueZoned);
  EXPECT_EQ(zero.category, '?');
  EXPECT_EQ(zero.length, 1u);
  EXPECT_EQ(zero.bytes, "\x40");
  EXPECT_EQ(zero.numeric_flags_1 & 0x04, 0x04);
  const evaluated same = evaluate("CNT3", kOpUnaryPlus);
  EXPECT_EQ(same.number, 3);
  EXPECT_EQ(same.numeric_flags_1 & 0x04, 0x04);
}

TEST_F(OperandEvaluationTest, AddrGivesThePointerToTheItem) {
  // The expected number is where the item lies, not the 3 stored there: ADDR must work on the
  // reference and not on a fetched value.
  const evaluated address = evaluate("CNT3", kOpAddress);
  EXPECT_EQ(address.result, 0);
  EXPECT_EQ(address.kind, kValueInt64);
  EXPECT_EQ(address.category, 22);
  EXPECT_EQ(address.length, 8u);
  EXPECT_EQ(static_cast<uint64_t>(address.number), at("count3"));
}

TEST_F(OperandEvaluationTest, LengthCountsBytesOrNationalCharacters) {
  struct row {
    const char* text;
    uint8_t flags;
    int64_t length;
  };
  // NAT takes 10 bytes for 5 characters, so the same item gives 5 or 10 depending on
  // kCharacterLengths alone.
  for (const row& r : {row{"NAT", kCharacterLengths, 5}, row{"NAT", 0, 10}, row{"TEXT10", 0, 10},
                       row{"VARLEN6", 0, 6}, row{"CELL", 0, 2}, row{"'ABC'", 0, 3},
                       row{"EXCEPTION-OBJECT", 0, 8}}) {
    SCOPED_TRACE(r.text);
    const evaluated e = evaluate(r.text, kOpLength, r.flags);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.message, 0);
    EXPECT_TRUE(internal_errors().empty()) << internal_errors()[0];
    EXPECT_EQ(e.kind, kValueInt32);
    EXPECT_EQ(e.category, '7');
    EXPECT_EQ(e.number, r.length);
  }
  // An item whose length item holds 0 has no length to give.
  const evaluated zero = evaluate("VARLEN0", kOpLength);
  // LENGTH normally gets by with a descriptor when the item cannot be read, but here the
  // descriptor's length is itself 0, so the operand's refusal is passed on.
  EXPECT_EQ(zero.result, 1);
  EXPECT_EQ(zero.message, kLengthItemZero);
}

TEST_F(OperandEvaluationTest, PartlyResolvedOperandsAreKeptWhenAskedFor) {
  // The item whose length item holds 0: refused, or kept without message.
  const evaluated refused = evaluate("VARLEN0");
  EXPECT_EQ(refused.result, 1);
  EXPECT_EQ(refused.message, kLengthItemZero);
  // This option belongs to the session and not to one call, so it holds for the evaluations that
  // follow until it is set back to 0 at the end of the test.
  ses_operand().item_options = kOptionKeepPartial;
  const evaluated kept = evaluate("VARLEN0");
  EXPECT_EQ(kept.result, 0);
  EXPECT_EQ(kept.message, 0);
  EXPECT_EQ(kept.category, 17);
  EXPECT_EQ(kept.length, 0u);
  // Other messages stay.
  EXPECT_EQ(evaluate("NOTDATA").message, kNotDataItem);
  ses_operand().item_options = 0;
}

TEST_F(OperandEvaluationTest, UnderTheEbcdicCodeALiteralsLengthIsItsShiftedLength) {
  ses_start().switches = 0x400;
  ses_operand().ebcdic_switch = 1;
  // A, a double-byte character between the shift marks, B.
  const evaluated mixed = evaluate("'A\x82\xA0" "B'", kOpLength);
  EXPECT_EQ(mixed.result, 0);
  EXPECT_EQ(mixed.number, 6);
  // '#' has no form in the program's code.
  const evaluated refused = evaluate("'A#'", kOpLength);
  EXPECT_EQ(refused.result, 1);
  EXPECT_EQ(refused.message, kNoShiftedForm);
}

TEST_F(OperandEvaluationTest, ObjectDataIsEvaluatedInTheClassScopeListAndTheListComesBack) {
  struct outcome {
    uint16_t result = 0xFFFF;
    uint16_t message = 0;
    bool same_list = false;
    prg_node* class_program = nullptr;
  };
  // Evaluates "object :: right" and notes whether the scope list is the very same one afterwards.
  // With resolved false the node gets no operand, as if its object had not been looked up yet.
  auto object_data = [&](const char* right, bool resolved) {
    outcome o;
    in_scope([&] {
      scope_list* before = ses_operand().scopes;
      expr_node* node = op_node(kOpObject, operand_tree(right));
      if (resolved) {
        auto* object = static_cast<value_object_ref*>(svc_alloc(sizeof(value_object_ref), kWorkPool, 1, 0));
        object->kind = kValueObjectRef;
        node->operand = static_cast<operand_rec*>(svc_alloc(sizeof(operand_rec), kWorkPool, 1, 0));
        node->operand->kind_code = kOperandRecord;
        node->operand->payload = object;
        // The class in whose scopes the right side is looked up; a successful evaluation hands it
        // back as class_program.
        node->operand->class_program = inner_;
      }
      operand_rec operand{};
      msg_rec* message = nullptr;
      o.result = cnv_evaluate_operand({node, nullptr, &operand, &message, &o.class_program, 0});
      o.message = message != nullptr ? message->number : 0;
      // Compares pointers, so a copy of the list with equal contents would not count as given
      // back.
      o.same_list = ses_operand().scopes == before;
    });
    return o;
  };
  const outcome data = object_data("CNT3", true);
  EXPECT_EQ(data.result, 0);
  EXPECT_TRUE(data.same_list);
  EXPECT_EQ(data.class_program, inner_);
  // A right side that fails still gives the list back.
  const outcome failed = object_data("NOTDATA", true);
  EXPECT_EQ(failed.result, 1);
  EXPECT_EQ(failed.message, kNotDataItem);
  EXPECT_TRUE(failed.same_list);
  // An object not resolved yet.
  const outcome pending = object_data("CNT3", false);
  EXPECT_EQ(pending.result, 1);
  EXPECT_EQ(pending.message, kObjectNotResolved);
  EXPECT_TRUE(pending.same_list);
}

TEST_F(OperandEvaluationTest, ValuesTestTrueWhenNotZero) {
  call([&] {
    value_int32 zero32{kValueInt32, nullptr, 0}, one32{kValueInt32, nullptr, 1};
    // The low 32 bits of 1 << 40 are all zero, so a test that read just four bytes would call this
    // value false. Likewise -0.5 would become 0 if it were cut to an integer first.
    value_int64 high{kValueInt64, nullptr, int64_t{1} << 40};
    value_double minus{kValueDouble, nullptr, -0.5};
    value_float nothing{kValueFloat, nullptr, 0.0f};
    EXPECT_EQ(cnv_value_test(&zero32), 0);
    EXPECT_EQ(cnv_value_test(&one32), 1);
    EXPECT_EQ(cnv_value_test(&high), 1);
    EXPECT_EQ(cnv_value_test(&minus), 1);
    EXPECT_EQ(cnv_value_test(&nothing), 0);
    // The digits must lie directly behind the head, whose last field gives their count, 3.
    struct {
      value_digits head;
      char digits[3];
    } zoned{{kValueZoned, {}, 0, 0, 0, 0, 0, 0, 3}, {'0', '0', '0'}};
    EXPECT_EQ(cnv_value_test(&zoned), 0);
    zoned.digits[1] = '4';
    EXPECT_EQ(cnv_value_test(&zoned), 1);
  });
  value_text text{};
  text.kind = kValueText;
  // A text has no truth test, so the call ends with an internal error, seen here as -1.
  EXPECT_EQ(call([&] { cnv_value_test(&text); }), -1);
}

}  // namespace
}  // namespace debugengine::testing
