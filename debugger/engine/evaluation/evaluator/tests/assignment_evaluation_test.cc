// An assignment evaluated on the data references debuggee: the sending
// side moved into the receiving item's form (the value SET will store),
// and a pair the type rules refuse when evaluated.
#include <string>

#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/tests/data_refs_fixture.h"

namespace debugengine::testing {
namespace {

using AssignmentEvaluationTest = DataRefsTest;

// The initial result 0xFFFF marks an evaluation that never ran, so a failed parse cannot pass for
// status 0.
struct assigned {
  uint16_t result = 0xFFFF;
  uint16_t message = 0;
  uint8_t category = 0;
  std::string text;
  int64_t number = 0;
};

TEST_F(AssignmentEvaluationTest, TheSendingSideTakesTheReceivingForm) {
  auto assign = [&](const std::string& text) {
    assigned a;
    in_scope([&] {
      expr_node* tree = nullptr;
      // A failed assertion leaves only the inner lambda; the outer one still returns its initial
      // values, and the checks on the result fail too.
      ASSERT_EQ(opr_parse_expression_text(svc_cstr_to_text(text.c_str(), 0), kExprSet, &tree), kAssignment) << text;
      operand_rec operand{};
      msg_rec* message = nullptr;
      prg_node* class_program = nullptr;
      // Just the right-hand node is evaluated, yet the result is expected in the category and
      // length of the item on the left.
      a.result = cnv_evaluate_operand({tree->right, nullptr, &operand, &message, &class_program, 0});
      if (message != nullptr) a.message = message->number;
      // The descriptor and payload are read only after status 0.
      if (a.result != 0) return;
      a.category = operand.desc->category;
      // A value record starts with its kind, which tells the layout to read the rest by.
      const uint32_t kind = *static_cast<const uint32_t*>(operand.payload);
      if (kind == kValueInt32) a.number = static_cast<const value_int32*>(operand.payload)->value;
      if (kind == kValueText) {
        const text_view t = mov_text_of(operand.payload);
        a.text.assign(reinterpret_cast<const char*>(t.bytes), t.length);
      }
    });
    return a;
  };
  const assigned text = assign("TEXT10 = 'XY'");
  EXPECT_EQ(text.result, 0);
  EXPECT_EQ(text.category, 17);
  // The two characters are padded with eight spaces to the ten of the receiving item.
  EXPECT_EQ(text.text, "XY        ");
  const assigned number = assign("CNT3 = 7");
  EXPECT_EQ(number.result, 0);
  EXPECT_EQ(number.category, '7');
  EXPECT_EQ(number.number, 7);
  const assigned refused = assign("PTR = TEXT10");
  // A refusal is status 1 with the message number; category, text and number keep their initial
  // values.
  EXPECT_EQ(refused.result, 1);
  EXPECT_EQ(refused.message, 4623);
}

}  // namespace
}  // namespace debugengine::testing
