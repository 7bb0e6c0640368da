// The character move engine and the moves whose result is characters or
// stored bytes: fills, repeats, justification and the truncation warning;
// hexadecimal literals into every kind of item; bits into digits; numbers
// into text; the EBCDIC forms.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "testing/local_processes.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// Runs one character move into a field prefilled with 0x7F, so that bytes the move leaves alone
// can be told from bytes it filled. The status has to be kMoveDone even when the source is cut; a
// cut shows only in the slot.
std::string moved(const std::string& source, uint16_t repeat, uint8_t right, uint8_t fill, uint32_t length,
                  msg_rec** slot, uint16_t code_class = 0, uint8_t half_width = 0) {
  std::string field(length, '\x7F');
  EXPECT_EQ(cnv_move_chars(reinterpret_cast<const uint8_t*>(source.data()), static_cast<uint32_t>(source.size()),
                           repeat, right, fill, reinterpret_cast<uint8_t*>(field.data()), length, slot, code_class,
                           half_width),
            kMoveDone);
  return field;
}

TEST_F(MoveTest, CharacterMovesFillRepeatJustifyAndWarn) {
  struct row {
    const char* source;
    uint16_t repeat;
    uint8_t right;
    uint8_t fill;
    uint32_t length;
    std::string field;
    uint16_t warning;
  };
  // Repeats start at the justified end: AB into 5 bytes gives BABAB from the right and ABABA from
  // the left, and the partial copy at the far end is no truncation. When the source is too long,
  // right justification keeps its tail, DEFG, and left its head, ABCD. Without repeat, kFillNone
  // leaves the 0x7F bytes in place. An empty source has nothing to repeat and falls back to the
  // fill, and a field of length 0 still warns.
  const row rows[] = {
      {"AB", 1, 1, kFillNone, 5, "BABAB", 0},
      {"AB", 1, 0, kFillNone, 5, "ABABA", 0},
      {"ABCDEFG", 0, 1, kFillSpaces, 4, "DEFG", kValueTruncated},
      {"ABCDEFG", 0, 0, kFillSpaces, 4, "ABCD", kValueTruncated},
      {"ABC", 1, 0, kFillNone, 3, "ABC", 0},
      {"AB", 0, 1, kFillSpaces, 5, "   AB", 0},
      {"AB", 0, 0, kFillDigitZeros, 5, "AB000", 0},
      {"AB", 0, 0, kFillZeroBytes, 4, std::string("AB\0\0", 4), 0},
      {"AB", 0, 0, kFillNone, 4, "AB\x7F\x7F", 0},
      {"", 1, 0, kFillSpaces, 3, "   ", 0},
      {"ABC", 1, 1, kFillSpaces, 0, "", kValueTruncated},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + " into " + std::to_string(r.length));
    // call gives 0 when the body runs through and -1 when it ends in an internal error, as the
    // tests of unsupported input further down expect.
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                EXPECT_EQ(moved(r.source, r.repeat, r.right, r.fill, r.length, &slot), r.field);
                EXPECT_EQ(message_number(slot), r.warning);
                if (slot != nullptr) {
                  EXPECT_EQ(slot->insert_count, 0);
                }
              }),
              0);
  }
}

// The slot already holds a message with another number, in a local record. The move must leave
// both the pointer and the number alone, though it cuts the text. With a null slot it cuts in the
// same way and has nowhere to report it.
TEST_F(MoveTest, CharacterMovesKeepTheFirstWarningAndWarnOnlyWithASlot) {
  EXPECT_EQ(call([&] {
              msg_rec first{};
              first.number = 4623;
              msg_rec* slot = &first;
              EXPECT_EQ(moved("ABCDEFG", 0, 0, kFillSpaces, 4, &slot), "ABCD");
              EXPECT_EQ(slot, &first);
              EXPECT_EQ(slot->number, 4623);
              EXPECT_EQ(moved("ABCDEFG", 0, 0, kFillSpaces, 4, nullptr), "ABCD");
            }),
            0);
}

TEST_F(MoveTest, CharacterMovesInEbcdicFillWithEbcdicSpacesAndZeros) {
  ses_operand().ebcdic_switch = 1;
  EXPECT_EQ(call([&] {
              EXPECT_EQ(moved("A", 0, 0, kFillSpaces, 3, nullptr), "A\x40\x40");
              // The literal is split because a hexadecimal escape takes in every hex digit that
              // follows: written in one piece, the A would become part of the second escape.
              EXPECT_EQ(moved("A", 0, 1, kFillDigitZeros, 3, nullptr), "\xF0\xF0" "A");
            }),
            0);
}

TEST_F(MoveTest, NationalFillTakesTheSpaceOfTheCodeSetClass) {
  struct row {
    uint16_t code_class;
    uint8_t half_width;
    std::string field;  // five bytes: an odd length ends on the pair's first byte
  };
  // The length argument of 5 keeps the zero bytes, at which a plain literal would end. Classes 133
  // and 134 write the same characters in opposite byte order: 00 30 against 30 00, and at half
  // width 20 00 against 00 20. Class 129 gives 81 40 whatever the half width.
  const row rows[] = {
      {129, 0, "\x81\x40\x81\x40\x81"}, {129, 1, "\x81\x40\x81\x40\x81"},
      {130, 0, "\xA1\xA1\xA1\xA1\xA1"}, {131, 1, "\x40\x40\x40\x40\x40"},
      {132, 0, std::string("\x00\x30\x00\x30\x00", 5)}, {133, 0, std::string("\x00\x30\x00\x30\x00", 5)},
      {133, 1, std::string("\x20\x00\x20\x00\x20", 5)}, {134, 0, std::string("\x30\x00\x30\x00\x30", 5)},
      {134, 1, std::string("\x00\x20\x00\x20\x00", 5)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code_class);
    EXPECT_EQ(call([&] { EXPECT_EQ(moved("", 0, 0, kFillNational, 5, nullptr, r.code_class, r.half_width), r.field); }),
              0);
  }
  // Classes next to and far from the range 129 to 134 have no national space, so the fill ends in
  // an internal error. The messages are cleared on each turn so that the count of one belongs to
  // that class alone.
  for (uint16_t code_class : {0, 128, 135, 0xF0}) {
    front_end::messages.clear();
    EXPECT_EQ(call([&] { moved("", 0, 0, kFillNational, 2, nullptr, code_class); }), -1);
    EXPECT_EQ(internal_errors().size(), 1u);
  }
}

// A hexadecimal literal's bytes into a binary item: the integer whose
// digits in base 256 they are, right-justified in the item's window.
TEST_F(MoveTest, BytesIntoBinariesAreSignExtendedFromTheirWindow) {
  // all is handed to hex together with the bytes and makes the literal repeat over the whole item:
  // AB becomes 0xABABABAB in the '7' row. value is the number expected after sign extension from
  // the item's own width.
  struct row {
    uint8_t category;
    std::string bytes;
    uint16_t all;
    int64_t value;
    uint16_t warning;
  };
  // The same byte FF gives -1 in the one-byte item '5' but 255 in the four-byte item '7', where
  // the bytes in front of it are zero. Literals that are too long lose their leading bytes: 01 02
  // 03 into the two-byte item '6' leaves 0x0203 and a warning. The rows 'D', 'J' and 'V' put the
  // sign bit at the top of 3, 5 and 7 bytes.
  const row rows[] = {
      {'5', "\xFF", 0, -1, 0},
      {1, "\x80", 0, -128, 0},
      {'7', "\xFF", 0, 255, 0},
      {kCatPointer, "\x01\x02\x03\x04", 0, 0x01020304, 0},
      {3, std::string("\x80\x00\x00\x01", 4), 0, -0x7FFFFFFF, 0},
      {'6', "\x01\x02\x03", 0, 0x0203, kValueTruncated},
      {'6', std::string("\x80\x00", 2), 0, -32768, 0},
      {'6', "\x7F\xFF", 0, 32767, 0},
      {'D', std::string("\x80\x00\x00", 3), 0, -0x800000, 0},
      {'@', "\x01\x02", 0, 0x0102, 0},
      {'7', "\xAB", 1, static_cast<int32_t>(0xABABABABu), 0},
      {'J', std::string("\x80\x00\x00\x00\x00", 5), 0, -(int64_t{1} << 39), 0},
      {'F', "\x01", 0, 1, 0},
      {'P', "\x7F\xFF\xFF\xFF\xFF\xFF", 0, (int64_t{1} << 47) - 1, 0},
      {'V', std::string("\xFF\x00\x00\x00\x00\x00\x00", 7), 0, -(int64_t{1} << 48), 0},
      {'8', "\x01", 0, 1, 0},
      {4, "\x01\x02\x03\x04\x05\x06\x07\x08\x09", 0, 0x0203040506070809, kValueTruncated},
      {'8', std::string("\x80\x00\x00\x00\x00\x00\x00\x00", 8), 0, INT64_MIN, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.category);
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(r.category, 0));
                // The source descriptor has length 0, so the number of bytes to move has to come
                // from the literal's value record.
                ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 0), nullptr, hex(r.bytes, r.all)), target, &slot),
                          kMoveDone);
                // The payload starts with its kind, which is read first to learn which record it
                // is.
                const uint32_t kind = *static_cast<uint32_t*>(target->payload);
                if (kind == kValueInt32)
                  EXPECT_EQ(static_cast<value_int32*>(target->payload)->value, r.value);
                else
                  EXPECT_EQ(static_cast<value_int64*>(target->payload)->value, r.value);
                // The string is used as a set: categories found in it must yield a 64-bit record,
                // the others a 32-bit one. The \x04 stands in a literal of its own because the F
                // after it would count as a hex digit.
                EXPECT_EQ(kind, std::string("\x04" "FJLPRV8").find(static_cast<char>(r.category)) != std::string::npos
                                    ? kValueInt64
                                    : kValueInt32);
                EXPECT_EQ(message_number(slot), r.warning);
              }),
              0);
  }
}

// The bytes are copied and not converted, so the floats are compared for exact equality. Nine
// bytes into the 8-byte item lose the leading 0x55 and leave a warning, just as with binaries.
TEST_F(MoveTest, BytesIntoFloatsAreTheStoredBytes) {
  EXPECT_EQ(call([&] {
              float single = -2.5f;
              double twice = 1e300;
              std::string single_bytes(reinterpret_cast<const char*>(&single), sizeof single);
              std::string double_bytes(reinterpret_cast<const char*>(&twice), sizeof twice);
              operand_rec* target = operand(desc(kCatSingle, 4));
              ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 4), nullptr, hex(single_bytes)), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->kind, kValueFloat);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->value, single);
              target = operand(desc(kCatDouble, 8));
              msg_rec* slot = nullptr;
              ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 9), nullptr, hex("\x55" + double_bytes)), target,
                                          &slot),
                        0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, twice);
              EXPECT_EQ(message_number(slot), kValueTruncated);
            }),
            0);
}

TEST_F(MoveTest, BytesIntoTextItemsFollowTheTargetsKind) {
  struct row {
    uint8_t category;
    uint32_t length;
    uint8_t flags_1;  // bit 5 justified right
    std::string bytes;
    uint16_t all;
    uint32_t kind;
    std::string data;
    uint16_t warning;
  };
  // Zoned, external float and packed items are filled with zeros on the left, so 12 becomes 0012,
  // while bit digits are filled on the right: 1 becomes 1000. A packed item that is too short
  // loses its leading bytes and keeps the sign: 01 23 4C leaves 23 4C. The cut zoned and packed
  // rows warn; the cut text and group rows do not. The bit item of length 12 takes two bytes, the
  // second filled with a space.
  const row rows[] = {
      {kCatAlnum, 5, 0, "AB", 0, kValueText, "AB   ", 0},
      {kCatAlnum, 5, 0x20, "AB", 0, kValueText, "   AB", 0},
      {kCatText37, 3, 0, "ABCDE", 0, kValueText, "ABC", 0},  // no slot: silent
      {kCatGroup, 5, 0, "AB", 1, kValueBytes, "ABABA", 0},
      {kCatGroup, 4, 0x20, "ABCDEF", 0, kValueBytes, "CDEF", 0},
      {kCatZoned, 4, 0, "12", 0, kValueZoned, "0012", 0},
      {kCatZoned, 2, 0, "123", 0, kValueZoned, "23", kValueTruncated},
      {kCatExtFloat, 4, 0, "+1", 0, kValueExternalFloat, "00+1", 0},
      {kCatBitDigits, 4, 0, "1", 0, kValueBoolean, "1000", 0},
      {kCatPacked, 3, 0, "\x12\x3C", 0, kValueBytes, std::string("\x00\x12\x3C", 3), 0},
      {kCatPacked, 2, 0, "\x01\x23\x4C", 0, kValueBytes, "\x23\x4C", kValueTruncated},
      {kCatBit, 12, 0, "\xA5", 0, kValueBytes, "\xA5 ", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.category) + " " + r.data);
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(r.category, r.length), numeric(0, 0, r.flags_1));
                ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 0), nullptr, hex(r.bytes, r.all)), target, &slot),
                          kMoveDone);
                EXPECT_EQ(*static_cast<uint32_t*>(target->payload), r.kind);
                // The record type has to follow the kind: zoned, external float and bit digit
                // results share value_digits.
                EXPECT_EQ(r.kind == kValueBytes ? data_of<value_bytes>(target)
                          : r.kind == kValueText ? data_of<value_text>(target)
                                                 : data_of<value_digits>(target),
                          r.data);
                EXPECT_EQ(message_number(slot), r.warning);
              }),
              0);
  }
  // Category 36 has no form for a literal's bytes, and the move ends in an internal error.
  EXPECT_EQ(call([&] { cnv_bytes_to_item(operand(desc(kCatBytes, 1), nullptr, hex("A")), operand(desc(36, 4)), nullptr); }),
            -1);
}

TEST_F(MoveTest, BytesIntoNationalItemsTurnTheirPairsForTheOtherByteOrder) {
  ses_operand().ebcdic_switch = 1;
  EXPECT_EQ(call([&] {
              item_desc* swapped = desc(kCatNational, 6, 133);
              swapped->flags_2 = 0x80;
              // The literal is kept in a variable because the move turns its pairs in place, which
              // is checked below.
              value_bytes* literal = hex(std::string("\x00\x41\x00\x42", 4));
              operand_rec* target = operand(swapped);
              ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 4), nullptr, literal), target, nullptr), 0);
              // 00 41 00 42 arrives as 41 00 42 00, and the last pair of the 6-byte item is the
              // fill of class 133, already in the target's byte order.
              EXPECT_EQ(data_of<value_national>(target), std::string("\x41\x00\x42\x00\x00\x30", 6));
              EXPECT_EQ(static_cast<value_national*>(target->payload)->code_set, 1);
              // The literal itself now holds the turned pairs.
              EXPECT_EQ(std::string(reinterpret_cast<char*>(value_bytes_of(literal)), 4),
                        std::string("\x41\x00\x42\x00", 4));
              item_desc* half_width = desc(kCatNationalText, 4, 134);
              // This bit selects the half-width fill, which for class 134 is 00 20. The 0x20 below
              // justifies to the right, so the fill comes first; without the 0x80 flag the pair 30
              // 31 stays as it is.
              half_width->flags_2 = 0x04;
              target = operand(half_width, numeric(0, 0, 0x20));
              ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 2), nullptr, hex("\x30\x31")), target, nullptr), 0);
              EXPECT_EQ(data_of<value_national>(target), std::string("\x00\x20\x30\x31", 4));
            }),
            0);
}

TEST_F(MoveTest, BitsBecomeOneDigitPerBitFromTheHighOrderBit) {
  for (uint16_t ebcdic : {0, 1}) {
    ses_operand().ebcdic_switch = ebcdic;
    EXPECT_EQ(call([&] {
                operand_rec* target = operand(desc(kCatBitDigits, 10));
                // A5 is 10100101 in bits. The descriptor counts only 8 bits, so the last two of
                // the ten digits are zeros although the value goes on with FF; ones there would
                // mean that bits past the item were read.
                ASSERT_EQ(cnv_bits_to_digits(operand(desc(kCatBit, 8), nullptr, hex("\xA5\xFF")), target, nullptr), 0);
                std::string expected = "1010010100";
                if (ebcdic != 0)
                  for (char& c : expected) c = static_cast<char>(c - '0' + 0xF0);
                EXPECT_EQ(data_of<value_digits>(target), expected);
                EXPECT_EQ(static_cast<value_digits*>(target->payload)->kind, kValueBoolean);
                EXPECT_EQ(static_cast<value_digits*>(target->payload)->code_set, ebcdic);
                // Bits the value does not hold stay zero.
                target = operand(desc(kCatBitDigits, 4));
                ASSERT_EQ(cnv_bits_to_digits(operand(desc(kCatBit, 12), nullptr, hex("")), target, nullptr), 0);
                EXPECT_EQ(data_of<value_digits>(target), std::string(4, ebcdic != 0 ? '\xF0' : '0'));
              }),
              0);
  }
}

TEST_F(MoveTest, NumbersIntoTextAreTheirDigitsOrStoredBytesCutSilently) {
  EXPECT_EQ(call([&] {
              struct row {
                uint8_t digits;
                std::string packed;
                uint32_t length;
                uint8_t flags_1;
                std::string text;
              };
              // Four digits in 01 23 4C leave the first half unused, and it must not show up in
              // the text. The sign is dropped: 12 34 5D gives 12345 with no minus. Two characters
              // keep the leading digits 12, and the slot stays empty in spite of the cut.
              const row rows[] = {
                  {4, "\x01\x23\x4C", 6, 0, "1234  "},
                  {4, "\x01\x23\x4C", 2, 0, "12"},
                  {4, "\x01\x23\x4C", 6, 0x20, "  1234"},
                  {5, "\x12\x34\x5D", 5, 0, "12345"},
                  {1, "\x7F", 2, 0, "7 "},
                  {19, std::string("\x12\x34\x56\x78\x90\x12\x34\x56\x78\x9C", 10), 19, 0, "1234567890123456789"},
                  {18, "\x1C", 3, 0, "1  "},  // a value shorter than its digits: what it holds
              };
              for (const row& r : rows) {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(kCatAlnum, r.length), numeric(0, 0, r.flags_1));
                ASSERT_EQ(cnv_packed_to_chars(operand(desc(kCatPacked, 0), numeric(r.digits), hex(r.packed)), target,
                                              &slot),
                          0);
                EXPECT_EQ(data_of<value_text>(target), r.text) << r.text;
                EXPECT_EQ(slot, nullptr);
              }
              operand_rec* target = operand(desc(kCatGroup, 6));
              // The leading zeros of a zoned number are digits like the others and are kept; the
              // two bytes left over become spaces.
              auto* zoned = value<value_digits>(kValueZoned, "0012");
              ASSERT_EQ(cnv_zoned_to_chars(operand(desc(kCatZoned, 4), numeric(4), zoned), target, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(target), "0012  ");
              auto* text = value<value_digits>(kValueExternalFloat, "+1.5E+00");
              ASSERT_EQ(cnv_extfloat_to_chars(operand(desc(kCatExtFloat, 8), nullptr, text), target, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(target), "+1.5E+");
              EXPECT_EQ(static_cast<value_text*>(target->payload)->code_set, 0);
              auto* single = record<value_float>();
              single->kind = kValueFloat;
              single->value = 1.0f;
              ASSERT_EQ(cnv_single_to_chars(operand(desc(kCatSingle, 4), nullptr, single), target, nullptr), 0);
              // Floats go into a group as stored: 1.0 is 00 00 80 3F in memory on a little-endian
              // machine, followed by two spaces.
              EXPECT_EQ(data_of<value_text>(target), std::string("\x00\x00\x80\x3F  ", 6));
              auto* twice = record<value_double>();
              twice->kind = kValueDouble;
              // In memory -2.0 is seven zero bytes and then C0. Six bytes of room cut off that
              // last byte, so only zeros arrive.
              twice->value = -2.0;
              ASSERT_EQ(cnv_double_to_chars(operand(desc(kCatDouble, 8), nullptr, twice), target, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(target), std::string("\x00\x00\x00\x00\x00\x00", 6));
            }),
            0);
  ses_operand().ebcdic_switch = 1;
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc(kCatAlnum, 5));
              // Three digits and the sign fill 90 1C exactly, with no unused half. The digits 9, 0
              // and 1 become F9 F0 F1, and the fill is the EBCDIC space 0x40.
              ASSERT_EQ(cnv_packed_to_chars(operand(desc(kCatPacked, 0), numeric(3), hex("\x90\x1C")), target, nullptr),
                        0);
              EXPECT_EQ(data_of<value_text>(target), "\xF9\xF0\xF1\x40\x40");
              EXPECT_EQ(static_cast<value_text*>(target->payload)->code_set, 1);
            }),
            0);
}

TEST_F(MoveTest, EbcdicFormsAreThoseOfCodePage037) {
  // Python's cp037 codec serves as a reference that does not depend on the code under test. The
  // characters must stand in the order in which forms appends them below.
  const std::string python = testing_support::command_output(
      "python3 -c \"import sys; sys.stdout.buffer.write(' 0123456789+-.,E'.encode('cp037'))\"");
  // One space, ten digits and five signs make 16 bytes; any other size means that the command gave
  // no usable reference, and the test stops here.
  ASSERT_EQ(python.size(), 16u);
  const auto forms = [](bool ebcdic) {
    const char_forms& c = mov_char_forms(ebcdic);
    std::string s(1, static_cast<char>(c.space));
    // Only the zero is stored in the forms. The other digits are counted up from it, which works
    // because they follow each other in both code sets.
    for (int digit = 0; digit < 10; ++digit) s += static_cast<char>(c.zero + digit);
    for (uint8_t b : {c.plus, c.minus, c.point, c.comma, c.exponent}) s += static_cast<char>(b);
    return s;
  };
  EXPECT_EQ(forms(true), python);
  EXPECT_EQ(forms(false), " 0123456789+-.,E");
}

}  // namespace
}  // namespace debugengine::testing
