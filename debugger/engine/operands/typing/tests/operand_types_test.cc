// The operand type rules: common and result categories of arithmetic,
// comparisons, assignments and the other operators, their refusals, and
// NULL fitted to an object reference.
#include <cstdint>
#include <string>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/operands/typing/operand_types.h"
#include "debugger/engine/tests/move_fixture.h"

namespace debugengine::testing {
namespace {

enum : uint8_t { kAdd = 2, kLess = 7, kEqual = 11, kAssign = 19, kAnd = 15, kSubscript = 49, kPointer = 17,
                 kOf = 69, kBounds = 43, kRefmod = 68 };

// One side: category, decimal places, literal or data item, figurative
// code for category 39, flags.
struct side {
  // Written as a number or a character code: '5' is 53, '7' is 55, 'D' is 68 and '*' is 42.
  uint8_t category;
  int8_t scale = 0;
  bool literal = false;
  // Used only when the category is kCatFigurative. The tests pass 0 for ZERO, 1 for SPACE, 4 for
  // QUOTE and 5 for NULL.
  uint16_t figurative = 0;
  // The rows use 0x40 for a signed item and 0x80 for a group item.
  uint8_t flags_1 = 0;
  // The rows use 0x10 for an edited item and 0x04 for the national space setting.
  uint8_t flags_2 = 0;
  // The default of 10 shows up in results that take their length from an operand, such as a MOVE
  // to text, while computed forms bring their own, such as 4 for category 55.
  uint32_t length = 10;
};

class OperandTypesTest : public MoveTest {
 protected:
  // Turns a side into an evaluated operand. Decimal places travel in the numeric part, flags and
  // length in the description, and the form tells a literal from a data item, which changes some
  // outcomes: 'A' may be moved to category 36, a text item may not.
  operand_rec* make(const side& s) {
    item_desc* described = desc(s.category, s.length);
    described->flags_1 = s.flags_1;
    described->flags_2 = s.flags_2;
    void* payload = nullptr;
    // Other categories keep a null payload, so the rules must decide on them from description,
    // numeric part and form alone.
    if (s.category == kCatFigurative) {
      auto* figurative = record<value_figurative>();
      figurative->kind = kValueFigurative;
      figurative->figurative = s.figurative;
      payload = figurative;
    }
    operand_rec* made = operand(described, numeric(5, s.scale), payload);
    made->form = s.literal ? kOperandValue : kOperandDataRef;
    return made;
  }
};

TEST_F(OperandTypesTest, PairsGetTheirCommonFormOrTheirReason) {
  const side zero{kCatFigurative, 0, true, 0}, space{kCatFigurative, 0, true, 1}, quote{kCatFigurative, 0, true, 4};
  struct row {
    const char* what;
    uint8_t op;
    side left, right;
    uint16_t status;
    // 0 means that the targets are not compared, as in the accepted pointer, OF, bounds and
    // reference modification rows.
    uint8_t common;     // the left target's category
    uint8_t result;     // the result's category
    uint32_t length;    // the result's length
  };
  // The left side is the receiver in the MOVE rows. Comparisons have two separate answers: single
  // < 1-byte compares both sides as category 9, yet its result is a truth value of category 16 and
  // length 2. In the signed MOVE, the sender's sign turns receiving category 1 into 53, and the
  // length becomes 1 in place of the operand's 10.
  const row rows[] = {
      {"1-byte + 2-byte", kAdd, {'5'}, {'6'}, 0, 55, 55, 4},
      {"1-byte + 1-byte", kAdd, {1}, {'*'}, 0, 54, 54, 2},
      {"8-byte + zoned", kAdd, {'8'}, {kCatZoned}, 0, 56, 56, 8},
      {"single + packed", kAdd, {kCatSingle}, {kCatPacked}, 0, 10, 10, 8},
      {"ZERO + 3-byte", kAdd, zero, {'D'}, 0, 68, 68, 3},
      {"SPACE + binary", kAdd, space, {'7'}, kReasonArithmetic, 0, 0, 0},
      {"text + binary", kAdd, {kCatAlnum}, {'7'}, kReasonArithmetic, 0, 0, 0},
      {"single < 1-byte", kLess, {kCatSingle}, {'5'}, 0, 9, 16, 2},
      {"single < 8-byte", kLess, {kCatSingle}, {'8'}, 0, 10, 16, 2},
      {"zoned.2 = 'AB'", kEqual, {kCatZoned, 2}, {kCatAlnum, 0, true}, kReasonComparison, 0, 0, 0},
      {"zoned.2 = ZERO", kEqual, {kCatZoned, 2}, zero, 0, 56, 16, 2},
      {"zoned.2 = SPACE", kEqual, {kCatZoned, 2}, space, kReasonComparison, 0, 0, 0},
      {"zoned = 'AB'", kEqual, {kCatZoned}, {kCatAlnum, 0, true}, 0, 17, 16, 2},
      {"bit < bit", kLess, {kCatBit}, {kCatBit}, kReasonBitComparison, 0, 0, 0},
      {"bit = bit", kEqual, {kCatBit}, {kCatBit}, 0, 34, 16, 2},
      {"pointer < pointer", kLess, {kCatPointer}, {kCatPointer}, kReasonPointerComparison, 0, 0, 0},
      {"object < object", kLess, {kCatObjectRef}, {kCatObjectRef}, kReasonObjectComparison, 0, 0, 0},
      {"index = zoned.1", kEqual, {kCatIndex}, {kCatZoned, 1}, kReasonComparison, 0, 0, 0},
      {"index = index", kEqual, {kCatIndex}, {kCatIndex}, 0, 61, 16, 2},
      {"group item = text", kEqual, {kCatAlnum, 0, false, 0, 0x80}, {kCatAlnum}, kReasonGroupItem, 17, 16, 2},
      {"edited = text", kEqual, {kCatAlnum, 0, false, 0, 0, 0x10}, {kCatAlnum}, kReasonComparison, 0, 0, 0},
      {"MOVE ZERO to text", kAssign, {kCatAlnum}, zero, 0, 17, 17, 10},
      {"MOVE QUOTE to binary", kAssign, {'7'}, quote, kReasonAssignment, 0, 0, 0},
      {"MOVE SPACE to national", kAssign, {kCatNational}, space, 0, 18, 18, 10},
      {"MOVE SPACE to national text", kAssign, {kCatNationalText}, space, 0, 40, 40, 10},
      {"MOVE QUOTE to national", kAssign, {kCatNational}, quote, kReasonAssignment, 0, 0, 0},
      {"MOVE to ZERO", kAssign, zero, {'7'}, kReasonFigurativeReceives, 0, 0, 0},
      {"MOVE 2-byte to text", kAssign, {kCatAlnum}, {'6'}, 0, 17, 17, 10},
      {"MOVE zoned.2 to text", kAssign, {kCatAlnum}, {kCatZoned, 2}, kReasonAssignment, 0, 0, 0},
      {"MOVE index to zoned.2", kAssign, {kCatZoned, 2}, {kCatIndex}, kReasonAssignment, 0, 0, 0},
      {"MOVE 'A' to bit", kAssign, {kCatBit}, {kCatAlnum, 0, true}, kReasonAssignment, 0, 0, 0},
      {"MOVE text item to 36", kAssign, {kCatText36}, {kCatAlnum}, kReasonAssignment, 0, 0, 0},
      {"MOVE 'A' to 36", kAssign, {kCatText36}, {kCatAlnum, 0, true}, 0, 36, 36, 10},
      {"MOVE signed to 1-byte", kAssign, {1}, {kCatZoned, 0, false, 0, 0x40}, 0, 53, 53, 1},
      {"MOVE X'..' to edited", kAssign, {kCatAlnum, 0, false, 0, 0, 0x10}, {kCatBytes, 0, true}, 0, 17, 17, 10},
      {"MOVE text to edited", kAssign, {kCatAlnum, 0, false, 0, 0, 0x10}, {kCatAlnum}, kReasonAssignment, 0, 0, 0},
      {"bit AND bit", kAnd, {kCatBit}, {kCatBit}, 0, 16, 16, 2},
      {"bit AND text", kAnd, {kCatBit}, {kCatAlnum}, kReasonComparison, 0, 0, 0},
      {"text(1)", kSubscript, {kCatAlnum}, {'7'}, kReasonNotTable, 0, 0, 0},
      {"table(zoned.1)", kSubscript, {kCatTable}, {kCatZoned, 1}, kReasonSubscriptDecimals, 0, 0, 0},
      {"text -> x", kPointer, {kCatAlnum}, {kCatAlnum}, kReasonNotPointer, 0, 0, 0},
      {"pointer -> x", kPointer, {kCatPointer}, {kCatPacked}, 0, 0, kCatPacked, 10},
      {"x OF y", kOf, {kCatAlnum}, {kCatGroup}, 0, 0, kCatGroup, 10},
      {"bounds zoned.1:1", kBounds, {kCatZoned, 1}, {'7'}, kReasonLeftBound, 0, 0, 0},
      {"bounds 1:text", kBounds, {'7'}, {kCatAlnum}, kReasonRightBound, 0, 0, 0},
      {"bounds 1:2", kBounds, {'7'}, {kCatPacked}, 0, 0, 55, 4},
      {"binary(1:2)", kRefmod, {'7'}, {'7'}, kReasonNotModifiable, 0, 0, 0},
      {"national(1:2)", kRefmod, {kCatNationalText}, {'7'}, 0, 0, kCatNational, 10},
      {"zoned(1:2)", kRefmod, {kCatZoned}, {'7'}, 0, 0, kCatAlnum, 10},
      {"edited(1:2)", kRefmod, {kCatAlnum, 0, false, 0, 0, 0x10}, {'7'}, kReasonNotModifiable, 0, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(call([&] {
                item_desc *left = nullptr, *right = nullptr, *result = nullptr;
                // 9 is none of the kinds an operator can have, so a match below proves that the
                // output was written.
                uint16_t kind = 9;
                EXPECT_EQ(cnv_check_operands(r.op, make(r.left), make(r.right), &left, &right, &result, &kind),
                          r.status);
                // Checked before the early return, because the kind is reported for refused pairs
                // too.
                EXPECT_EQ(kind, opr_result_kind(r.op));
                // kReasonGroupItem is the exception among the reasons: the common form and the
                // result are still filled in, so that row goes on to the full checks.
                if (r.status != 0 && r.status != kReasonGroupItem) {
                  EXPECT_EQ(result, nullptr);
                  return;
                }
                ASSERT_NE(result, nullptr);
                EXPECT_EQ(result->category, r.result);
                EXPECT_EQ(result->length, r.length);
                // Past this point both targets must exist and share one category, whichever side
                // had to be converted.
                if (r.common == 0) return;
                ASSERT_NE(left, nullptr);
                ASSERT_NE(right, nullptr);
                EXPECT_EQ(left->category, r.common);
                EXPECT_EQ(right->category, r.common);
              }),
              0);
  }
}

TEST_F(OperandTypesTest, ResultKindsAndInternalErrors) {
  EXPECT_EQ(opr_result_kind(kEqual), 2);
  EXPECT_EQ(opr_result_kind(kAnd), 2);
  EXPECT_EQ(opr_result_kind(kAssign), 1);
  EXPECT_EQ(opr_result_kind(kAdd), 0);
  item_desc *left, *right, *result;
  uint16_t kind;
  // Three calls that are broken rather than refused: an operator code the rules do not cover, an
  // operand of category 0, and a missing right side where addition needs one. Each ends in -1, not
  // in a reason code.
  EXPECT_EQ(call([&] { cnv_check_operands(1, make({'7'}), make({'7'}), &left, &right, &result, &kind); }), -1);
  EXPECT_EQ(call([&] { cnv_check_operands(kAdd, make({0}), make({'7'}), &left, &right, &result, &kind); }), -1);
  EXPECT_EQ(call([&] { cnv_check_operands(kAdd, make({'7'}), nullptr, &left, &right, &result, &kind); }), -1);
  // One logged error for each of the three calls; the opr_result_kind calls add none.
  EXPECT_EQ(internal_errors().size(), 3u);
}

TEST_F(OperandTypesTest, ALiteralComparedTakesTheItemsNationalSpace) {
  EXPECT_EQ(call([&] {
              item_desc *left, *right, *result;
              uint16_t kind;
              // The item is on the left with 0x04 set and the literal lacks it, so the literal's
              // target must gain the bit.
              ASSERT_EQ(cnv_check_operands(kEqual, make({kCatNational, 0, false, 0, 0, 0x04}),
                                           make({kCatNational, 0, true}), &left, &right, &result, &kind),
                        0);
              EXPECT_EQ(right->flags_2 & 0x04, 0x04);
              // Now the literal is on the left and carries 0x04 while the item does not. The bit
              // must disappear from the literal's target: the item's setting replaces the
              // literal's, it is not merged with it.
              ASSERT_EQ(cnv_check_operands(kEqual, make({kCatNational, 0, true, 0, 0, 0x04}), make({kCatNational}),
                                           &left, &right, &result, &kind),
                        0);
              EXPECT_EQ(left->flags_2 & 0x04, 0);
            }),
            0);
}

TEST_F(OperandTypesTest, NullBesideAnObjectReferenceBecomesANullReference) {
  for (bool null_on_left : {false, true}) {
    EXPECT_EQ(call([&] {
                // Gives the node a description of its own but the same payload as its operand. The
                // two copies can then be followed separately through the fitting.
                auto node = [&](operand_rec* operand) {
                  auto* made = record<expr_node>();
                  made->kind_code = kExprNodeRecord;
                  made->node_kind = kNodeValue;
                  made->operand = operand;
                  made->desc = desc(operand->desc->category, operand->desc->length);
                  made->payload = operand->payload;
                  return made;
                };
                expr_node* null = node(make({kCatFigurative, 0, true, 5}));
                expr_node* object = node(make({kCatObjectRef}));
                // Pool 1 is asked for the node's value, while the operand's copy belongs in pool
                // 0.
                ASSERT_EQ(null_on_left ? cnv_fit_literal(null, object, 1) : cnv_fit_literal(object, null, 1), 0);
                // Both descriptions must be rewritten, not just the node's. Length 8 replaces the
                // 10 that make() gave.
                for (item_desc* d : {null->desc, null->operand->desc}) {
                  EXPECT_EQ(d->category, kCatNullRef);
                  EXPECT_EQ(d->code_class, 240);
                  EXPECT_EQ(d->length, 8u);
                }
                // The kind is the first 32-bit word of a value record, so it can be read before
                // the record's type is known.
                EXPECT_EQ(*static_cast<uint32_t*>(null->payload), kValueObjectRef);
                EXPECT_EQ(*static_cast<uint32_t*>(null->operand->payload), kValueObjectRef);
                // Node and operand shared one payload before the call; afterwards each must own a
                // separate null reference.
                EXPECT_NE(null->payload, null->operand->payload);
                EXPECT_EQ(object->desc->category, kCatObjectRef);
                // SPACE beside an object is left alone.
                expr_node* space = node(make({kCatFigurative, 0, true, 1}));
                ASSERT_EQ(cnv_fit_literal(object, space, 0), 0);
                EXPECT_EQ(space->desc->category, kCatFigurative);
              }),
              0);
  }
  // Null nodes and a pool other than 0 or 1 are passed together; the call must end in an internal
  // error.
  EXPECT_EQ(call([&] { cnv_fit_literal(nullptr, nullptr, 2); }), -1);
}

}  // namespace
}  // namespace debugengine::testing
