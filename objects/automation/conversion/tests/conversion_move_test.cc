// The conversion move between decimal items, integers and text, with the
// statuses of operands it refuses and the targets a failure leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/automation/conversion/conversion_move.h"

namespace automation {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
// A zoned item: its digits, the last one's zone 4 ('+'), 5 ('-') or 3 (none).
Bytes zoned(const std::string& digits, char sign = ' ') {
  Bytes bytes = text_bytes(digits);
  uint8_t zone = sign == '+' ? 0x40 : sign == '-' ? 0x50 : 0x30;
  // The low nibble stays the digit and the zone replaces the high one: "0042" with '-' ends in
  // 0x52 instead of 0x32. The digit string must not be empty, since its last byte is rewritten.
  bytes.back() = static_cast<uint8_t>(zone | (bytes.back() & 0x0F));
  return bytes;
}

// Owns the bytes that operand() points into, so an operand is valid only while its Item lives and
// `bytes` is not reallocated.
struct Item {
  uint32_t kind;
  uint32_t digits;
  int16_t scale;
  Bytes bytes;
  CONVERSION_OPERAND operand() { return {kind, digits, scale, bytes.data()}; }
};

// Integer operands carry no digits or scale of their own, and their bytes are in the machine's
// order, unlike the big-endian binary items below.
Item integer32(int32_t value = 0) {
  Item item{kInteger32, 0, 0, Bytes(4)};
  std::memcpy(item.bytes.data(), &value, 4);
  return item;
}
Item integer16(int16_t value = 0) {
  Item item{kInteger16, 0, 0, Bytes(2)};
  std::memcpy(item.bytes.data(), &value, 2);
  return item;
}
int32_t value32(const Item& item) {
  int32_t value;
  std::memcpy(&value, item.bytes.data(), 4);
  return value;
}
int16_t value16(const Item& item) {
  int16_t value;
  std::memcpy(&value, item.bytes.data(), 2);
  return value;
}
// The length travels in `digits`; no terminator is stored.
Item text(const std::string& value) { return {kText, static_cast<uint32_t>(value.size()), 0, text_bytes(value)}; }
Item text_target() { return {kText, 64, 0, Bytes(64)}; }
// Reads up to the first NUL, so the bytes must contain one; the zero-filled 64-byte target leaves
// plenty after the short texts used here.
std::string text_of(const Item& item) { return std::string(reinterpret_cast<const char*>(item.bytes.data())); }

int16_t move(Item& from, Item& to) {
  auto source = from.operand();
  auto target = to.operand();
  return convert_move(&source, &target);
}

TEST(ConversionMoveTest, DecimalItemsIntoIntegersAndText) {
  Item item{kZonedSigned, 4, 0, zoned("0042", '-')};
  Item small = integer16();
  EXPECT_EQ(move(item, small), 0);
  EXPECT_EQ(value16(small), -42);

  Item unsigned_item{kZonedUnsigned, 4, 0, zoned("9999")};
  EXPECT_EQ(move(unsigned_item, small), 0);
  EXPECT_EQ(value16(small), 9999);

  // The nibbles are the digits 1 2 3 4 5 followed by the sign nibble D, which at scale 2 makes
  // -123.45.
  Item packed{kPackedSigned, 5, 2, {0x12, 0x34, 0x5D}};
  Item shown = text_target();
  EXPECT_EQ(move(packed, shown), 0);
  EXPECT_EQ(text_of(shown), "-123.45");
  Item whole = integer32();
  EXPECT_EQ(move(packed, whole), 0);
  EXPECT_EQ(value32(whole), -123);  // truncated towards zero

  Item odd_sign{kPackedSigned, 3, 0, {0x12, 0x3B}};
  EXPECT_EQ(move(odd_sign, whole), 0);
  EXPECT_EQ(value32(whole), 123);  // a sign nibble other than 0xD reads as positive

  Item binary{kBinarySigned, 4, 1, {0xFF, 0x85}};  // -123 at scale 1: -12.3
  // A new target gives the next text a zeroed buffer, so characters of the previous one cannot
  // pass for part of the result.
  shown = text_target();
  EXPECT_EQ(move(binary, shown), 0);
  // The text form shows the item's four declared digits, leading zero included.
  EXPECT_EQ(text_of(shown), "-012.3");
  EXPECT_EQ(move(binary, whole), 0);
  EXPECT_EQ(value32(whole), -12);

  Item unsigned_binary{kBinaryUnsigned, 4, 0, {0xFF, 0xFF}};  // read signed, taken as its absolute value
  EXPECT_EQ(move(unsigned_binary, whole), 0);
  EXPECT_EQ(value32(whole), 1);

  Item unsigned_shown{kZonedUnsigned, 4, 0, zoned("0042")};
  shown = text_target();
  EXPECT_EQ(move(unsigned_shown, shown), 0);
  EXPECT_EQ(text_of(shown), "0042");
}

TEST(ConversionMoveTest, IntegersIntoDecimalItems) {
  Item value = integer32(123456);
  Item four{kZonedSigned, 4, 1, Bytes(4)};
  EXPECT_EQ(move(value, four), 0);
  // Four digits at scale 1 leave room for three integer digits, so 123456 is cut to 456 and a zero
  // fills the decimal place.
  EXPECT_EQ(four.bytes, zoned("4560", '+'));
  Item packed{kPackedUnsigned, 3, 0, Bytes(2)};
  EXPECT_EQ(move(value, packed), 0);
  // The low three digits are kept, and the last nibble F marks an unsigned packed item.
  EXPECT_EQ(packed.bytes, (Bytes{0x45, 0x6F}));

  // Cutting -1000 to three digits leaves only zeros, yet the sign of the source survives in the
  // zone of the last byte.
  Item thousand = integer32(-1000);
  Item three{kZonedSigned, 3, 0, Bytes(3)};
  EXPECT_EQ(move(thousand, three), 0);
  EXPECT_EQ(three.bytes, zoned("000", '-'));  // negative zero

  Item minus_seven = integer16(-7);
  Item unsigned_three{kZonedUnsigned, 3, 0, Bytes(3)};
  EXPECT_EQ(move(minus_seven, unsigned_three), 0);
  // An unsigned target drops the minus sign and stores the absolute value without an error.
  EXPECT_EQ(unsigned_three.bytes, zoned("007"));

  // The integer is aligned to the item's scale before it is stored: -7 at scale 2 becomes -700,
  // which is 0xFFFFFD44 in big-endian two's complement.
  Item binary{kBinarySigned, 5, 2, Bytes(4)};
  EXPECT_EQ(move(minus_seven, binary), 0);
  EXPECT_EQ(binary.bytes, (Bytes{0xFF, 0xFF, 0xFD, 0x44}));  // -700: -7.00

  Item long_binary{kBinarySigned, 12, 3, Bytes(8)};
  EXPECT_EQ(move(minus_seven, long_binary), 0);
  EXPECT_EQ(long_binary.bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE4, 0xA8}));  // -7000

  // Four digits and a sign fill five nibbles, so the three bytes begin with an unused zero nibble.
  Item signed_packed{kPackedSigned, 4, 0, Bytes(3)};
  EXPECT_EQ(move(minus_seven, signed_packed), 0);
  EXPECT_EQ(signed_packed.bytes, (Bytes{0x00, 0x00, 0x7D}));
}

TEST(ConversionMoveTest, TextIntoDecimalItems) {
  struct Case {
    const char* text;
    Item target;
    Bytes expected;
  };
  // Surplus decimals are cut, not rounded (0.005 at scale 2 gives 000), and surplus integer digits
  // are lost from the left. The sign is that of the text, so -0.001 becomes a negative zero. For
  // binary targets the scaled value is stored: 12.5 at scale 3 is 12500, or 0x30D4.
  Case cases[] = {
      {"-0.001", {kZonedSigned, 3, 2, Bytes(3)}, zoned("000", '-')},
      {"0.005", {kZonedSigned, 3, 2, Bytes(3)}, zoned("000", '+')},
      {"12.5", {kBinarySigned, 12, 3, Bytes(8)}, {0, 0, 0, 0, 0, 0, 0x30, 0xD4}},
      {"-12.5", {kBinarySigned, 5, 1, Bytes(4)}, {0xFF, 0xFF, 0xFF, 0x83}},
      {"-12.5", {kZonedUnsigned, 4, 1, Bytes(4)}, zoned("0125")},
      {"1.2345", {kPackedSigned, 7, 2, Bytes(4)}, {0x00, 0x00, 0x12, 0x3C}},
      {"12345.678", {kZonedSigned, 6, 2, Bytes(6)}, zoned("234567", '+')},
      // Longer than a work number: the digits MOVE keeps are kept.
      {"-12345678901234567890.987654321", {kZonedSigned, 6, 3, Bytes(6)}, zoned("890987", '-')},
      {"12345678901234567890", {kPackedUnsigned, 3, 0, Bytes(2)}, {0x89, 0x0F}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    Item source = text(c.text);
    EXPECT_EQ(move(source, c.target), 0);
    EXPECT_EQ(c.target.bytes, c.expected);
  }
}

TEST(ConversionMoveTest, RefusedMovesLeaveTheTargetAlone) {
  struct Case {
    Item source;
    Item target;
    int16_t status;
  };
  // The filler 0xEE is not a result a move here would produce, so even a partial write before the
  // refusal shows up.
  const Bytes untouched(8, 0xEE);
  // Two kinds of refusal are told apart. A shape out of range, a pair of types the move does not
  // take, or a last byte with zone 7 is a bad operand. A comma, a letter, or a nibble A in a
  // digit's place is not a number.
  Case cases[] = {
      {{kZonedSigned, 19, 0, Bytes(19, '1')}, integer32(), kMoveBadOperand},
      {integer32(5), {kZonedSigned, 19, 0, untouched}, kMoveBadOperand},
      {{kZonedSigned, 4, 5, zoned("1234")}, integer32(), kMoveBadOperand},
      {text("1,5"), {kZonedSigned, 4, 0, untouched}, kMoveNotANumber},
      {text("1,5"), {kBinarySigned, 12, 0, untouched}, kMoveNotANumber},
      {text("abc"), {kPackedSigned, 5, 0, untouched}, kMoveNotANumber},
      {{kZonedSigned, 4, 0, text_bytes("12A4")}, integer32(), kMoveNotANumber},
      {{kPackedSigned, 3, 0, {0x1A, 0x2C}}, integer32(), kMoveNotANumber},
      {{kZonedSigned, 4, 0, {0x31, 0x32, 0x33, 0x74}}, {kBinarySigned, 4, 0, untouched}, kMoveBadOperand},
      {integer32(1), integer32(), kMoveBadOperand},
      {text("1"), text_target(), kMoveBadOperand},
  };
  for (auto& c : cases) {
    // Taken before the move, because the move works directly on the target's own bytes.
    Bytes before = c.target.bytes;
    EXPECT_EQ(move(c.source, c.target), c.status);
    EXPECT_EQ(c.target.bytes, before);
  }
}

// A field of identical bytes with zone 0 reads by its low nibbles, so an
// all-NUL item moves as zero.
TEST(ConversionMoveTest, AFieldOfNulsIsZero) {
  Item nuls{kZonedSigned, 4, 0, Bytes(4, 0)};
  // The target starts with other bytes, so the zeros checked below must have been written by the
  // move.
  Item binary{kBinarySigned, 4, 0, {0x12, 0x34}};
  EXPECT_EQ(move(nuls, binary), 0);
  EXPECT_EQ(binary.bytes, (Bytes{0, 0}));
}

}  // namespace
}  // namespace automation
