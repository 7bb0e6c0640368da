// The class of an expression by its special registers, and the checks of
// unary operators' arguments with their refusals.
#include <cstdint>
#include <string>
#include <utility>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/operands/typing/expression_checks.h"
#include "debugger/engine/tests/move_fixture.h"

namespace debugengine::testing {
namespace {

// Builds expression trees by hand for the two checks under test. Each helper returns one
// expr_node, and trees grow by nesting: root(binary(2, a, b)) hangs an operator under a root, with
// both sides already made.
class ExpressionChecksTest : public MoveTest {
 protected:
  static expr_node* node(uint16_t kind, uint8_t op = 0, uint8_t priority = 0) {
    auto* made = record<expr_node>();
    made->kind_code = kExprNodeRecord;
    made->node_kind = kind;
    made->op = op;
    made->priority = priority;
    return made;
  }
  // A data reference node to an item whose description record has `kind`.
  static expr_node* reference(const std::string& name, uint8_t kind) {
    auto* ref = record<data_ref>();
    ref->kind_code = kDataRefRecord;
    ref->name = svc_make_name(static_cast<uint16_t>(name.size()), 0, name.data(), kKeptPool);
    // The description is a plain 63-byte record in which only the kind at offset 10 is filled.
    // That byte decides whether a name counts as a special register: WHEN-COMPILED gives a class
    // with kind 5 and nothing with kind 1.
    auto* description = record<uint8_t>(63);
    description[10] = kind;
    ref->description = description;
    expr_node* made = node(kNodeDataRef);
    made->payload = ref;
    return made;
  }
  // The expression hangs on the root's right side; its left stays unset.
  static expr_node* root(expr_node* right, uint8_t priority = 0) {
    expr_node* made = node(kNodeRoot, 0, priority);
    made->right = right;
    return made;
  }
  static expr_node* binary(uint8_t op, expr_node* left, expr_node* right) {
    expr_node* made = node(kNodeOperator, op);
    made->left = left;
    made->right = right;
    return made;
  }
  uint32_t class_of(const expr_node* tree) {
    // Starting at 99 keeps an output that was left untouched from passing for class 0.
    uint32_t found = 99;
    EXPECT_EQ(call([&] { EXPECT_EQ(opr_expr_class(tree, &found), 0); }), 0);
    return found;
  }
};

TEST_F(ExpressionChecksTest, SpecialRegistersGiveTheExpressionItsClass) {
  struct row {
    std::string name;
    uint8_t kind;
    uint32_t expr_class;
  };
  // A name needs more than a familiar beginning: WHEN and a bare EDIT- fall back to the general
  // register class, while EDIT-MODE gets the edit class. The last row shows that the name alone is
  // not enough without kind 5.
  const row rows[] = {
      {"WHEN-COMPILED", 5, kExprWhenRegister}, {"LINAGE-COUNTER", 5, kExprLineRegister},
      {"EDIT-MODE", 5, kExprEditRegister},     {"LINE-COUNTER", 5, kExprLineRegister},
      {"SHIFT-OUT", 5, kExprLineRegister},     {"RETURN-CODE", 5, kExprOtherRegister},
      {"WHEN", 5, kExprOtherRegister},         {"EDIT-", 5, kExprOtherRegister},
      {"WHEN-COMPILED", 1, 0},
  };
  for (const row& r : rows) EXPECT_EQ(class_of(root(reference(r.name, r.kind))), r.expr_class) << r.name;
  // Operators join their sides; LENGTH OF adds its own; a root with a
  // priority, a value and a word stand for nothing.
  EXPECT_EQ(class_of(root(binary(2, reference("WHEN-COMPILED", 5), reference("EDIT-COLOR", 5)))),
            kExprWhenRegister | kExprEditRegister);
  // Item A has kind 1 and contributes nothing, so the whole class here comes from operator 40
  // itself.
  EXPECT_EQ(class_of(root(binary(40, nullptr, reference("A", 1)))), kExprLineRegister);
  // The same EDIT-MODE under a root of priority 0 gives the edit class in the rows above; priority
  // 3 alone turns it into 0.
  EXPECT_EQ(class_of(root(reference("EDIT-MODE", 5), 3)), 0u);
  EXPECT_EQ(class_of(node(kNodeValue)), 0u);
  EXPECT_EQ(class_of(node(kNodeWord)), 0u);
  // An operator whose own operand is LINE- or LINAGE- adds 8; another
  // register there adds nothing.
  for (auto [name, expected] : {std::pair<std::string, uint32_t>{"LINAGE-COUNTER", kExprLineRegister},
                                std::pair<std::string, uint32_t>{"RETURN-CODE", 0}}) {
    // Both sides are null, so whatever class is found can come only from the operator's own
    // operand.
    expr_node* op = binary(2, nullptr, nullptr);
    op->operand = operand(desc(kCatAlnum, 4), nullptr, reference(name, 5)->payload);
    op->operand->form = kOperandDataRef;
    EXPECT_EQ(class_of(op), expected) << name;
  }
  uint32_t found;
  // A null tree or a null output is an internal error, seen as -1 from call(), not as a returned
  // status.
  EXPECT_EQ(call([&] { opr_expr_class(nullptr, &found); }), -1);
  EXPECT_EQ(call([&] { opr_expr_class(node(kNodeValue), nullptr); }), -1);
}

TEST_F(ExpressionChecksTest, UnaryOperatorsCheckTheirArgument) {
  struct row {
    uint8_t op;
    uint8_t priority;
    uint8_t category;
    bool data_name;
    uint16_t message;  // 0 accepted
    std::string insert;
  };
  // Priority selects the rule for operator 40: 24, 25 and 3 refuse with different messages.
  // Categories appear as numbers or characters, so 88 and 'X' are the same one. An empty insert
  // beside a message means that the message carries no insert at all.
  const row rows[] = {
      {34, 0, kCatZoned, false, 0, ""},      {55, 0, '7', true, 0, ""},
      {34, 0, kCatAlnum, true, 58, "-"},     {55, 0, kCatBit, false, 58, "+"},
      {34, 0, kCatFigurative, false, 0, ""}, {55, 0, 88, true, 58, "+"},
      {35, 0, kCatAlnum, true, 0, ""},       {35, 0, kCatBit, true, 4373, "ITEM-A"},
      {35, 0, 'X', true, 4373, "ITEM-A"},    {35, 0, 'Y', true, 4373, ""},
      {35, 0, kCatPointer, false, 4373, ""}, {35, 0, kCatPointer, true, 0, ""},
      {36, 0, kCatBit, true, 0, ""},         {36, 0, kCatBitDigits, false, 0, ""},
      {36, 0, kCatAlnum, true, 58, "NOT"},   {40, 24, kCatBytes, false, 0, ""},
      {40, 24, kCatZoned, false, 4374, ""},  {40, 24, kCatZoned, true, 0, ""},
      {40, 25, kCatAlnum, false, 4379, "LENGTH OF"}, {40, 3, kCatAlnum, false, 58, "()"},
      {40, 3, kCatAlnum, true, 0, ""},       {48, 0, kCatBit, false, 0, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.op) + " on " + std::to_string(r.category));
    EXPECT_EQ(call([&] {
                operand_rec* argument = operand(desc(r.category, 4));
                // The payload is borrowed from a reference node that is otherwise dropped. Its
                // name, ITEM-A, is the text the 4373 rows expect in the message.
                if (r.data_name) {
                  argument->form = kOperandDataRef;
                  argument->payload = reference("ITEM-A", 1)->payload;
                }
                msg_rec* message = nullptr;
                EXPECT_EQ(cnv_check_unary(node(kNodeOperator, r.op, r.priority), argument, &message),
                          r.message == 0 ? 0 : 1);
                EXPECT_EQ(message_number(message), r.message);
                // The count is asserted first because a failed ASSERT leaves the lambda before
                // inserts[0] is read.
                if (message != nullptr && !r.insert.empty()) {
                  ASSERT_EQ(message->insert_count, 1);
                  EXPECT_EQ(std::string(text_bytes(message->inserts[0]),
                                        message->inserts[0]->length),
                            r.insert);
                } else if (message != nullptr) {
                  EXPECT_EQ(message->insert_count, 0);
                }
                // Accepting a sign operator also changes the argument: 0x40 is set in its
                // description, even for a figurative. Refused arguments and the other operators
                // must leave the bit clear.
                const bool signed_mark = (r.op == 34 || r.op == 55) && r.message == 0;
                EXPECT_EQ((argument->desc->flags_1 & 0x40) != 0, signed_mark);
              }),
              0);
  }
  // Operator 2 takes two sides, so asking for its unary check is an internal error.
  EXPECT_EQ(call([&] {
              msg_rec* message = nullptr;
              cnv_check_unary(node(kNodeOperator, 2), operand(desc('7', 4)), &message);
            }),
            -1);
  // A bit data item gets message 4373 with its name; a bit value has no name to give and ends in
  // an internal error instead.
  EXPECT_EQ(call([&] {
              msg_rec* message = nullptr;
              cnv_check_unary(node(kNodeOperator, 35), operand(desc(kCatBit, 4)), &message);
            }),
            -1);
}

}  // namespace
}  // namespace debugengine::testing
