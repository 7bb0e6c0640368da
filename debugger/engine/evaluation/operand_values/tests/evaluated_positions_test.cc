// Subscripts and reference modifications written as expressions, over the
// items of tests/programs/data_refs.s: every element of its table of two
// dimensions read through the subscripted reference, the bounds and their
// messages (with the subscript's position), and substrings of a text and a
// national item read back from the program.
#include <string>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/operand_values/evaluated_positions.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_refs_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// What a test keeps of one evaluation. The result starts at 0xFFFF because a failed ASSERT inside
// a lambda leaves only that lambda; the test then sees a status that matches neither success nor
// refusal.
struct selected {
  uint16_t result = 0xFFFF;
  uint16_t message = 0;
  std::vector<std::string> inserts;
  std::vector<uint8_t> categories;
  uint32_t length = 0;           // the first descriptor's
  uint64_t address = 0;          // the storage the reference names
  uint32_t extent = 0;
  uint32_t subscripts = 0;
  refmod_rec refmod{};
  // For subscripts this reflects the last step performed; for modifications it says that the input
  // reference still has no refmod.
  bool input_unchanged = false;
};

// Runs the two evaluators on operands resolved from the fixture's program and returns plain copies
// of what they produced, so that the tests need not touch pool records.
class EvaluatedPositionsTest : public DataRefsTest {
 protected:
  // Builds the operator node by hand: leftmost position on the left, length on the right. An empty
  // length adds no right child, which makes cnv_eval_refmod take the rest of the item.
  static expr_node* refmod_node(const std::string& leftmost, const std::string& length) {
    auto* node = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
    node->kind_code = kExprNodeRecord;
    node->node_kind = kNodeOperator;
    node->op = kOpRefmod;
    node->left = operand_tree(leftmost);
    if (!length.empty()) node->right = operand_tree(length);
    return node;
  }

  // Copies number, inserts and result fields out of the records. After a refusal only the message
  // part is filled, and the other fields keep their defaults.
  static void describe(selected* s, uint16_t result, const operand_rec* operand, const msg_rec* message) {
    s->result = result;
    if (message != nullptr) {
      s->message = message->number;
      for (uint16_t n = 0; n < message->insert_count; ++n)
        s->inserts.emplace_back(text_bytes(message->inserts[n]), message->inserts[n]->length);
    }
    if (result != 0 || operand == nullptr) return;
    for (const item_desc* d = operand->desc; d != nullptr; d = d->next) s->categories.push_back(d->category);
    s->length = operand->desc->length;
    const auto* ref = static_cast<const data_ref*>(operand->payload);
    for (const subscript_rec* r = ref->subscripts; r != nullptr; r = r->next) ++s->subscripts;
    if (ref->refmod != nullptr) s->refmod = *ref->refmod;
    msg_rec* refused = nullptr;
    uint32_t first_bit = 0;
    // The extent is computed from the new descriptors and the new reference together, so a
    // mismatch between the two shows up as a wrong address or length.
    EXPECT_EQ(nam_item_extent(operand->desc, ref, &s->address, &s->extent, &refused, &first_bit), 0);
  }

  // The item subscripted by each text in turn.
  selected subscripted(const std::string& item, const std::vector<std::string>& subscripts) {
    selected s;
    in_scope([&] {
      operand_rec* operand = static_cast<operand_rec*>(svc_alloc(sizeof(operand_rec), kWorkPool, 1, 0));
      msg_rec* message = nullptr;
      ASSERT_EQ(cnv_resolve_reference(operand_tree(item), nullptr, operand, &message, 0), 0);
      uint16_t result = 0;
      // Each result is the input of the next step, so subscripts accumulate. With {"2", "5"} the
      // first succeeds and the second is refused while the reference already holds one.
      for (const std::string& text : subscripts) {
        const item_desc* before = operand->desc;
        operand_rec* next = nullptr;
        result = cnv_eval_subscript(operand, operand_tree(text), nullptr, &next, &message);
        // Compares only the head of the descriptor chain, which would differ if the evaluator had
        // removed the level from its input instead of from a copy.
        s.input_unchanged = operand->desc == before;
        if (result != 0) break;
        operand = next;
      }
      // After a refusal `operand` is still the last good input, so null is passed to keep it from
      // being described as a result.
      describe(&s, result, result == 0 ? operand : nullptr, message);
    });
    return s;
  }

  selected modified(const std::string& item, const std::string& leftmost, const std::string& length = "") {
    selected s;
    in_scope([&] {
      operand_rec operand{};
      msg_rec* message = nullptr;
      ASSERT_EQ(cnv_resolve_reference(operand_tree(item), nullptr, &operand, &message, 0), 0);
      operand_rec* result = nullptr;
      const uint16_t status = cnv_eval_refmod(&operand, refmod_node(leftmost, length), nullptr, &result, &message);
      // cnv_eval_refmod must attach the modification to its copy; finding one on the input would
      // mean that the two share a record.
      s.input_unchanged = static_cast<const data_ref*>(operand.payload)->refmod == nullptr;
      describe(&s, status, result, message);
    });
    return s;
  }
};

// The table has 3 rows of 4 two-byte elements, and each element holds 10 * row + column. Row 2,
// column 3 lies at 8 * 1 + 2 * 2 = 12 bytes and must read 23, so exchanged or misplaced subscripts
// are noticed.
TEST_F(EvaluatedPositionsTest, EverySubscriptPairSelectsItsElement) {
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 4; ++column) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      const selected cell = subscripted("CELL", {std::to_string(row), std::to_string(column)});
      ASSERT_EQ(cell.result, 0);
      EXPECT_THAT(cell.categories, ElementsAre('6'));
      EXPECT_EQ(cell.subscripts, 2u);
      EXPECT_EQ(cell.extent, 2u);
      EXPECT_EQ(cell.address, at("table2") + 8 * (row - 1) + 2 * (column - 1));
      EXPECT_EQ(read<uint16_t>(cell.address), 10 * row + column);
    }
  }
  // One subscript leaves the inner level; a data item may be the subscript.
  const selected half = subscripted("CELL", {"SUB2"});
  // Category 25 is the inner table level, still to be subscripted, followed by the element's own
  // descriptor.
  EXPECT_THAT(half.categories, ElementsAre(25, '6'));
  const selected by_item = subscripted("CELL", {"SUB2", "3"});
  // The value 23 shows that SUB2 was fetched as 2 and used as the row, with the literal 3 as the
  // column.
  EXPECT_EQ(read<uint16_t>(by_item.address), 23);
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(EvaluatedPositionsTest, ASubscriptOutsideItsTableGivesItsPosition) {
  struct row {
    std::vector<std::string> subscripts;
    const char* position;
  };
  // The outer level accepts 1 to 3 and the inner one 1 to 4, so 4 fails at position 1 and 5 at
  // position 2. MINUS1 and BIG are data items, which must give the same message whether the move
  // or the range check refuses them.
  for (const row& r : {row{{"0"}, "1"}, row{{"4"}, "1"}, row{{"2", "5"}, "2"}, row{{"2", "0"}, "2"},
                       row{{"MINUS1"}, "1"}, row{{"BIG"}, "1"}}) {
    SCOPED_TRACE(r.subscripts.back());
    const selected s = subscripted("CELL", r.subscripts);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.message, kSubscriptOutOfRange);
    // The second insert is the position of the failing subscript, not its value: {"2", "5"}
    // reports 2.
    EXPECT_THAT(s.inserts, ElementsAre("CELL", r.position));
    EXPECT_TRUE(s.input_unchanged);
  }
}

// TEXT10 from 3 leaves 10 - 3 + 1 = 8 characters ending at 10. Position 1 is offset 0, so the
// address moves by 2.
TEST_F(EvaluatedPositionsTest, ReferenceModificationsSelectTheirCharacters) {
  const selected rest = modified("TEXT10", "3");
  EXPECT_EQ(rest.result, 0);
  EXPECT_THAT(rest.categories, ElementsAre(17));
  EXPECT_EQ(rest.length, 8u);
  EXPECT_EQ(rest.refmod.leftmost, 3u);
  EXPECT_EQ(rest.refmod.rightmost, 10u);
  EXPECT_EQ(rest.address, at("text10") + 2);
  // Two characters are read as one little-endian number, so the third character is the low byte
  // and the fourth the high one.
  EXPECT_EQ(read<uint16_t>(rest.address), 'C' | 'D' << 8);
  // Five national characters: from the second, three of them, six bytes.
  const selected national = modified("NAT", "2", "3");
  EXPECT_EQ(national.result, 0);
  EXPECT_THAT(national.categories, ElementsAre(18));
  EXPECT_EQ(national.length, 6u);
  // Skipping one national character moves the address by two bytes, while the modification itself
  // still counts characters.
  EXPECT_EQ(national.address, at("national") + 2);
  EXPECT_EQ(national.extent, 6u);
  EXPECT_EQ(read<uint16_t>(national.address), 'B');
  // A numeric item modified is alphanumeric.
  EXPECT_THAT(modified("CNT3", "1", "2").categories, ElementsAre(17));
}

// Each row breaks one limit of a ten-character item. Leftmost is checked before the length, so 11
// with a length of 1 gives the leftmost message. From 3, a length of 9 would end at 11, and a
// length of 0 selects nothing; both give the length message.
TEST_F(EvaluatedPositionsTest, PositionsAndLengthsOutsideTheItemAreRefused) {
  struct row {
    const char* leftmost;
    const char* length;
    uint16_t message;
  };
  for (const row& r : {row{"11", "1", kLeftmostOutOfRange}, row{"0", "", kLeftmostOutOfRange},
                       row{"MINUS1", "", kLeftmostOutOfRange}, row{"BIG", "", kLeftmostOutOfRange},
                       row{"3", "9", kLengthOutOfRange}, row{"3", "0", kLengthOutOfRange},
                       row{"3", "MINUS1", kLengthOutOfRange}}) {
    SCOPED_TRACE(std::string(r.leftmost) + ":" + r.length);
    const selected s = modified("TEXT10", r.leftmost, r.length);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.message, r.message);
    EXPECT_THAT(s.inserts, ElementsAre("TEXT10"));
    EXPECT_TRUE(s.input_unchanged);
  }
  // Refusals are ordinary results with status 1 and must not pass through svc_abort.
  EXPECT_TRUE(internal_errors().empty());
}

}  // namespace
}  // namespace debugengine::testing
