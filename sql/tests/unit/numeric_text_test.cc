// Zoned and packed items to decimal texts and back, checked against a
// decoder of their own written in Python (numeric_decoder.py): every sign
// form, packed items of odd and even digit counts, scales up to the digit
// count, invalid signs, and texts with surplus digits on both sides.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sql/host/numeric_text.h"
#include "testing/temp_dir.h"

namespace {

using embsql::NumericKind;

// Two lowercase digits a byte with nothing between them. The table for the decoder and the
// literals of the last test both rely on this form.
std::string hex_of(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char pair[3];
  for (uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// `digits` counts digits, not bytes: a packed item holds two to a byte and gives its last half
// byte to the sign, so both 5 and 4 digits take three bytes.
struct ItemCase {
  NumericKind kind;
  int digits, scale;
  std::vector<uint8_t> item;
  const char* text;   // expected, or FAIL
};

struct TextCase {
  NumericKind kind;
  int digits, scale;
  const char* text;
};

// Packed 01 23 4C with 5 digits and scale 2 reads 01234, then C for plus: "+012.34". With 4
// digits, 00 12 3D has a spare leading half byte, then 0123 and D for minus: "-01.23". In a zoned
// item the sign shares a digit's byte, so 0x44 is a 4 with plus and 0x55 a 5 with minus.
const ItemCase kItems[] = {
    {NumericKind::kSignLast, 5, 2, {'0', '1', '2', '3', 0x44}, "+012.34"},
    {NumericKind::kSignLast, 3, 0, {'0', '0', 0x55}, "-005"},
    {NumericKind::kSignLast, 3, 3, {'1', '2', 0x43}, "+.123"},
    {NumericKind::kSignFirst, 3, 0, {0x51, '2', '3'}, "-123"},
    {NumericKind::kSignFirst, 4, 1, {0x49, '9', '9', '9'}, "+999.9"},
    {NumericKind::kSeparateFirst, 3, 1, {'-', '0', '4', '2'}, "-04.2"},
    {NumericKind::kSeparateLast, 3, 0, {'1', '2', '3', '+'}, "+123"},
    {NumericKind::kPacked, 5, 2, {0x01, 0x23, 0x4C}, "+012.34"},
    {NumericKind::kPacked, 4, 2, {0x00, 0x12, 0x3D}, "-01.23"},
    {NumericKind::kPacked, 1, 0, {0x7D}, "-7"},
    {NumericKind::kPacked, 18, 0, {0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45, 0x67, 0x8C}, "+123456789012345678"},
    // Invalid signs (the parameter goes as null).
    {NumericKind::kSignLast, 3, 0, {'1', '2', '3'}, "FAIL"},
    {NumericKind::kSignFirst, 2, 0, {0x61, '2'}, "FAIL"},
    {NumericKind::kSeparateFirst, 2, 0, {' ', '1', '2'}, "FAIL"},
    {NumericKind::kSeparateLast, 2, 0, {'1', '2', '*'}, "FAIL"},
    {NumericKind::kPacked, 3, 0, {0x12, 0x3A}, "FAIL"},
    {NumericKind::kPacked, 3, 0, {0x12, 0x3F}, "FAIL"},
};

// No expected bytes stand here: the decoder judges the item made from each text.
const TextCase kTexts[] = {
    {NumericKind::kSignLast, 3, 0, "-5"},
    {NumericKind::kPacked, 5, 2, "1234.567"},
    {NumericKind::kPacked, 4, 2, "-1.5"},
    {NumericKind::kSignFirst, 5, 2, "+012.34"},
    {NumericKind::kSeparateFirst, 4, 1, "0.5"},
    {NumericKind::kSeparateLast, 4, 2, "-7.259"},
    {NumericKind::kSignLast, 3, 3, "-0.1239"},
    {NumericKind::kSignLast, 2, 0, "98765"},
    {NumericKind::kPacked, 7, 0, ""},
    {NumericKind::kSignFirst, 6, 2, " 12 345.6x"},
};

TEST(NumericText, ConversionsAgreeWithAnIndependentDecoder) {
  testing_support::TempDir folder;
  const std::string table = folder.file("table.txt");
  std::ofstream out(table);
  for (const ItemCase& c : kItems) {
    char text[embsql::kNumericTextCapacity];
    const int length = embsql::item_to_text(c.kind, c.item.data(), c.digits, c.scale, text);
    const std::string got = length < 0 ? "FAIL" : std::string(text, static_cast<size_t>(length));
    EXPECT_EQ(got, c.text) << hex_of(c.item);
    // The kind goes out as its enum number, so the decoder depends on the order of NumericKind.
    // The text comes last on the line because it may be empty or hold blanks.
    out << "to_text " << static_cast<int>(c.kind) << ' ' << c.digits << ' ' << c.scale << ' ' << hex_of(c.item) << ' '
        << got << '\n';
  }
  for (const TextCase& c : kTexts) {
    // One byte more than the item needs, filled with 0xEE, shows a write past the end. It is
    // dropped again before the item goes into the table.
    std::vector<uint8_t> item(embsql::numeric_item_size(c.kind, c.digits) + 1, 0xEE);
    // The result is the item's digit count for every text, even an empty one or one with surplus
    // digits.
    EXPECT_EQ(embsql::text_to_item(c.kind, c.text, std::strlen(c.text), c.digits, c.scale, item.data()), c.digits);
    EXPECT_EQ(item.back(), 0xEE) << "written past the item for " << c.text;
    item.pop_back();
    out << "to_item " << static_cast<int>(c.kind) << ' ' << c.digits << ' ' << c.scale << ' ' << hex_of(item) << ' '
        << c.text << '\n';
  }
  // Closing writes out what is still buffered; the decoder would otherwise read a table cut short.
  out.close();
  const std::string command = "python3 " SQL_TEST_SOURCE_DIR "/unit/numeric_decoder.py " + table;
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(NumericText, ThePartsOwnExamplesGiveTheirBytes) {
  uint8_t zoned[3];
  embsql::text_to_item(NumericKind::kSignLast, "-5", 2, 3, 0, zoned);
  // The two pointers choose the vector's range constructor, so the braces mean three bytes, not a
  // list of two.
  EXPECT_EQ(hex_of({zoned, zoned + 3}), "303055");
  uint8_t packed[3];
  embsql::text_to_item(NumericKind::kPacked, "1234.567", 8, 5, 2, packed);
  // Five digits with scale 2 keep 234.56 of 1234.567: the leading 1 is dropped and the final 7 is
  // cut off without rounding up.
  EXPECT_EQ(hex_of({packed, packed + 3}), "23456c");
}

}  // namespace
