// The value move dispatcher: sources normalised in byte order and width,
// the table's routines and chains, the text fill, figurative constants and
// index values, the code conversion of class 3 and the default path.
#include <cstdint>
#include <cstring>
#include <string>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/evaluation/moves/text_moves.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {


// Hands values built in memory to cnv_move_value through run_move and checks the outcome's status,
// message and number or bytes; no debuggee storage is involved. Each test takes one family of
// sources: binaries and hexadecimal literals, texts, figurative constants, indexes, and class 3
// literals. Two effects reach beyond a single result: the QUOTE rows depend on scope lists set in
// the session, which have to be removed again, and a class 3 move changes the target's descriptor.
class MoveDispatchTest : public MoveTest {
 protected:
  // Lays the bytes out high byte first whatever the host's order. 0x0102 becomes 00 00 01 02, so a
  // 2-byte item has its value in the last two bytes of the field.
  static value_int32* big_endian(uint32_t v) {
    auto* made = record<value_int32>();
    made->kind = kValueInt32;
    const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    std::memcpy(&made->value, bytes, 4);
    return made;
  }
  // The codes used below are 0 for ZERO, 1 for SPACE, 2 for HIGH-VALUE and 4 for QUOTE.
  static value_figurative* figurative(uint16_t code) {
    auto* made = record<value_figurative>();
    made->kind = kValueFigurative;
    made->figurative = code;
    return made;
  }
  using moved = move_outcome;
  moved move(operand_rec* source, operand_rec* target) { return run_move(cnv_move_value, source, target); }
};

TEST_F(MoveDispatchTest, BinariesAreNormalisedAndTakeTheTargetsDigitsAndByteOrder) {
  // The cut follows the target's decimal digits, not its bytes: 123456 into 4 digits leaves 3456,
  // where keeping the low 2 bytes would give -7616. Losing digits is a warning only, and the
  // status stays 0.
  struct row {
    const char* what;
    operand_rec* source;
    uint8_t to;
    uint8_t to_digits;
    int64_t number;
    uint16_t message;
  } rows[] = {
      {"big-endian 0x0102 into a native 4-byte", operand(desc('+', 2), numeric(4), big_endian(0x0102)), '7', 9, 258, 0},
      {"4 bytes into 2 through the digits", operand(desc('7', 4), numeric(6), int32(123456)), '6', 4, 3456,
       kValueTruncated},
      {"1 byte widened", operand(desc('5', 1), numeric(3, 0, kSigned), int32(-12)), '7', 9, -12, 0},
      {"into 8 bytes", operand(desc('7', 4), numeric(9, 0, kSigned), int32(-7)), '8', 18, -7, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const moved m = move(r.source, operand(desc(r.to, mov_binary_width(r.to)), numeric(r.to_digits, 0, kSigned)));
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.number, r.number);
    EXPECT_EQ(m.message, r.message);
  }
  // Into a big-endian target the result is stored high byte first.
  const moved m = move(operand(desc('7', 4), numeric(9), int32(258)), operand(desc(',', 4), numeric(9)));
  // The length is given because the string would otherwise end at its first zero byte.
  EXPECT_EQ(m.bytes, std::string("\x00\x00\x01\x02", 4));
  // A hexadecimal literal's bytes are the stored ones, in either order.
  const moved stored = move(operand(desc(kCatBytes, 2), nullptr, hex("\x01\x02")), operand(desc(',', 4)));
  // The 2 bytes are set to the right of the 4-byte target and the front is filled with zeros.
  EXPECT_EQ(stored.bytes, std::string("\x00\x00\x01\x02", 4));
  const moved native = move(operand(desc(kCatBytes, 2), nullptr, hex("\x01\x02")), operand(desc('7', 4)));
  // 258 is 0x0102, so the literal's first byte is the high one; the same two bytes taken low byte
  // first would be 513.
  EXPECT_EQ(native.number, 258);
  // Pointers hold 8-byte addresses.
  const moved pointer = move(operand(desc(kCatBytes, 2), nullptr, hex("\x01\x02")), operand(desc(kCatPointer, 8)));
  EXPECT_EQ(pointer.number, 258);
}

TEST_F(MoveDispatchTest, TextsFillGroupsAndLongerTexts) {
  // A nonzero `all` marks an ALL literal, which is repeated instead of padded.
  auto text = [](const std::string& s, uint16_t all = 0) { return value<value_text>(kValueText, s, all); };
  // Every target is at least as long as its source, so nothing is cut here. "XY" with ALL goes
  // four times into 8 bytes, while "ABCDE" gets three spaces. For the fill target of class 0x83
  // the padding is 0x40 but the "A" itself is passed on unchanged.
  struct row {
    const char* what;
    operand_rec* source;
    operand_rec* target;
    std::string bytes;
  } rows[] = {
      {"5 bytes into a fill target of 8", operand(desc(17, 5), nullptr, text("ABCDE")), operand(desc(36, 8, 0x81)),
       "ABCDE   "},
      {"ALL of 2 into 8", operand(desc(17, 2), nullptr, text("XY", 1)), operand(desc(38, 8, 0x81)), "XYXYXYXY"},
      {"EBCDIC spaces for class 0x83", operand(desc(17, 1), nullptr, text("A")), operand(desc(36, 3, 0x83)),
       "A\x40\x40"},
      {"equal lengths take the value", operand(desc(17, 3), nullptr, text("ABC")), operand(desc(17, 3)), "ABC"},
      {"a longer text item", operand(desc(17, 3), nullptr, text("ABC")), operand(desc(17, 5)), "ABC  "},
      {"into a group", operand(desc(17, 3), nullptr, text("ABC")), operand(desc(kCatGroup, 4)), "ABC "},
      {"a group into a text", operand(desc(kCatGroup, 2), nullptr, hex("\x01\x02")), operand(desc(17, 4)),
       "\x01\x02  "},
      {"a hexadecimal literal as bytes", operand(desc(kCatBytes, 2), nullptr, hex("AB")), operand(desc(17, 2)), "AB"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const moved m = move(r.source, r.target);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.bytes, r.bytes);
  }
}

TEST_F(MoveDispatchTest, FigurativeConstantsFillEachKindOfTarget) {
  // QUOTE takes its character from header[1] of these lists: 0x01 gives the quotation mark, 0 the
  // apostrophe.
  scope_list scopes{};
  scopes.level_count = 1;
  // ZERO takes the form of its target. An embedded plus turns the last digit into 0x40, a separate
  // one puts '+' before the 2 digits, and packed ends in the half byte C after three zero digits.
  // The national space is the pair 0x81 0x40, three times in 6 bytes.
  struct row {
    const char* what;
    uint16_t code;
    operand_rec* target;
    std::string bytes;
    uint8_t quote_header = 0;
  } rows[] = {
      {"HIGH-VALUE into 4 characters", 2, operand(desc(17, 4)), "\xFF\xFF\xFF\xFF"},
      {"QUOTE as the quotation mark", 4, operand(desc(17, 2)), "\"\"", 0x01},
      {"QUOTE as the apostrophe", 4, operand(desc(17, 2)), "''"},
      {"ZERO into a trailing embedded sign", 0, operand(desc(kCatZoned, 3), numeric(3, 0, kSigned)), "00\x40"},
      {"ZERO into a leading separate sign", 0, operand(desc(kCatZoned, 3), numeric(2, 0, kSigned | kLeading | kSeparate)),
       "+00"},
      {"SPACE into a national item of class 0x81", 1, operand(desc(18, 6, 0x81)), "\x81\x40\x81\x40\x81\x40"},
      {"ZERO into a group", 0, operand(desc(kCatGroup, 5)), "00000"},
      {"ZERO into signed packed", 0, operand(desc(kCatPacked, 2), numeric(3, 0, kSigned)), std::string("\x00\x0C", 2)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Set for every row, so that a quotation mark chosen by one row does not carry over to the
    // next.
    scopes.header[1] = r.quote_header;
    ses_operand().scopes = &scopes;
    const moved m = move(operand(desc(kCatFigurative, 0), nullptr, figurative(r.code)), r.target);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.bytes, r.bytes);
  }
  // The lists are local to this test and the session would keep pointing to them after it ends.
  // The move that follows also shows that ZERO into a binary item needs no scope lists.
  ses_operand().scopes = nullptr;
  const moved zero = move(operand(desc(kCatFigurative, 0), nullptr, figurative(0)), operand(desc('7', 4), numeric(9)));
  EXPECT_EQ(zero.number, 0);
  EXPECT_EQ(zero.status, 0);
}

TEST_F(MoveDispatchTest, IndexesMoveThroughTheirOccurrenceNumber) {
  // An index finds its element length through the descriptors chained behind it, first the table
  // and then the element. Its value is a displacement, (occurrence - 1) * element length.
  auto index = [](uint32_t element) {
    item_desc* d = desc(kCatIndex, 4);
    d->next = desc(kCatTable, element);
    d->next->next = desc(17, element);
    return d;
  };
  // Displacement 20 of 10-byte elements is occurrence 3: 8 in 4-byte ones.
  const moved to_index = move(operand(index(10), nullptr, int32(20)), operand(index(4)));
  EXPECT_EQ(to_index.status, 0);
  EXPECT_EQ(to_index.number, 8);
  const moved occurrence = move(operand(index(10), nullptr, int32(20)), operand(desc('7', 4), numeric(9)));
  EXPECT_EQ(occurrence.number, 3);
  // 25 is no multiple of 10 and so lies inside an element; the move is refused instead of rounding
  // to an occurrence.
  const moved refused = move(operand(index(10), nullptr, int32(25)), operand(desc('7', 4), numeric(9)));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.message, kIndexNotOccurrence);
  // An occurrence number into an index.
  const moved from_number = move(operand(desc('7', 4), numeric(9), int32(4)), operand(index(6)));
  // Occurrence 4 of 6-byte elements begins at (4 - 1) * 6 = 18.
  EXPECT_EQ(from_number.number, 18);
}

// The move writes to the target's descriptor as well as its value, so a target that has been
// through it is no longer of class 0x81; the refused case below builds a new one. The padding
// expected here is the ASCII space, unlike the 0x40 of the fill target of class 0x83 above.
TEST_F(MoveDispatchTest, AClass3SourceTakesItsShiftedFormAndTheTargetClass0x83) {
  item_desc* literal = desc(17, 2, 3);
  operand_rec* target = operand(desc(17, 4, 0x81));
  const moved m = move(operand(literal, nullptr, value<value_text>(kValueText, "AB")), target);
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.bytes, "AB  ");
  EXPECT_EQ(target->desc->code_class, 0x83);
  // A byte the caller's conversion has no form for.
  const moved refused = move(operand(desc(17, 1, 3), nullptr, value<value_text>(kValueText, "#")), operand(desc(17, 4, 0x81)));
  // One byte without a shifted form is enough to refuse the move, with a message that gives the
  // cause.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.message, kNoShiftedForm);
}

}  // namespace
}  // namespace debugengine::testing
