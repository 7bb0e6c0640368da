// The moves done in machine words give what the moves by the rules give,
// over every kind and shape and values that reach their edges.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "objects/automation/conversion/decimal_forms.h"
#include "objects/automation/conversion/fast_moves.h"
#include "objects/automation/conversion/tests/decimal_items.h"

namespace automation {
namespace {

// The draw rng() % 6 in DecimalItemsIntoIntegers counts on exactly six entries here. A seventh
// kind would reach the other two tests through their range loops, but that draw would not pick it
// until its divisor changes too.
constexpr uint32_t kDecimalKinds[] = {kZonedSigned, kZonedUnsigned, kPackedSigned, kPackedUnsigned, kBinarySigned,
                                      kBinaryUnsigned};

struct Outcome {
  int16_t status;
  test::Bytes target;
};

// The target comes by value, so setting its data pointer changes only this copy. Callers can
// therefore pass nullptr as the data and use one description for both routes.
Outcome run(bool fast, const CONVERSION_OPERAND& source, CONVERSION_OPERAND target, size_t size) {
  // Both routes start from the same filler, so bytes a move leaves alone compare equal, and a byte
  // written by only one route shows up unless it happens to be 0xEE.
  test::Bytes bytes(size, 0xEE);
  target.data = bytes.data();
  int16_t status = fast ? convert_move(&source, &target) : convert_move_by_rules(&source, &target);
  return {status, bytes};
}

// Status and bytes are compared apart, so a refused move must also leave the same target bytes on
// both routes.
void expect_same(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target, size_t size) {
  Outcome quick = run(true, source, target, size), ruled = run(false, source, target, size);
  EXPECT_EQ(quick.status, ruled.status);
  EXPECT_EQ(quick.target, ruled.target);
}

// Gives 1 to 18 digits and a scale from 0 up to the digit count, so 5 digits with scale 5, an item
// that is all fraction, does occur. Negative scales are not drawn.
uint32_t random_shape(std::mt19937_64& rng, int16_t* scale) {
  uint32_t digits = 1 + rng() % 18;
  *scale = static_cast<int16_t>(rng() % (digits + 1));
  return digits;
}

TEST(FastMovesTest, DecimalItemsIntoIntegers) {
  // The fixed seed repeats the same draws on each run, so the round number in a failure's trace
  // leads back to the same item.
  std::mt19937_64 rng(77);
  for (int round = 0; round < 20000; ++round) {
    uint32_t kind = kDecimalKinds[rng() % 6];
    int16_t scale;
    uint32_t digits = random_shape(rng, &scale);
    test::Bytes item(test::storage_size(kind, digits));
    for (auto& byte : item) byte = static_cast<uint8_t>(rng());
    if (rng() % 4 != 0) {
      // Mostly items of plain digits, some holding anything at all.
      long long value = static_cast<long long>(rng() % 1000000000000000000ULL) * (rng() % 2 ? -1 : 1);
      item = test::encoded(kind, digits, value);
      // On a zoned item this changes the zone and keeps the digit: 0x45 becomes 0x55 with 0x10, or
      // 0x35 with 0x70. On a packed item the same bits belong to the last digit, so 0x9C becomes
      // 0xEC, which holds no decimal digit.
      if (rng() % 8 == 0) item.back() ^= static_cast<uint8_t>(rng() % 2 ? 0x10 : 0x70);  // other zones
    }
    CONVERSION_OPERAND source{kind, digits, scale, item.data()};
    for (uint32_t target_kind : {kInteger16, kInteger32}) {
      SCOPED_TRACE(testing::Message() << kind << " " << digits << "," << scale << " round " << round);
      // Four bytes are given to the 16-bit target as well, so its last two bytes show whether
      // either route writes beyond the integer.
      expect_same(source, {target_kind, 0, 0, nullptr}, 4);
    }
  }
}

TEST(FastMovesTest, IntegersIntoDecimalItems) {
  std::mt19937_64 rng(78);
  std::vector<int32_t> values = {0, 1, -1, 7, -7, -1000, INT32_MAX, INT32_MIN, 999999999, -999999999};
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int32_t>(rng()));
  for (int32_t value : values) {
    for (uint32_t kind : kDecimalKinds) {
      int16_t scale;
      uint32_t digits = random_shape(rng, &scale);
      SCOPED_TRACE(testing::Message() << value << " into " << kind << " " << digits << "," << scale);
      CONVERSION_OPERAND source{kInteger32, 0, 0, &value};
      expect_same(source, {kind, digits, scale, nullptr}, test::storage_size(kind, digits));
      // The cast keeps the low 16 bits, so the wide edge values turn into other narrow ones:
      // INT32_MAX gives -1, INT32_MIN gives 0 and 999999999 gives -13825.
      auto narrow = static_cast<int16_t>(value);
      CONVERSION_OPERAND small{kInteger16, 0, 0, &narrow};
      expect_same(small, {kind, digits, scale, nullptr}, test::storage_size(kind, digits));
    }
  }
}

TEST(FastMovesTest, TextsIntoDecimalItems) {
  std::mt19937_64 rng(79);
  std::vector<std::string> texts = {"0", "-0", "+0.000", "-0.001", "0.005", "  12.5  ", "-.5", "5.", ".",
                                    "-", "12 34", "1e5", "123456789012345678", "123456789012345678.",
                                    "1234567890123456789", "-99999999999999999.9", "00012.3400", " +.5"};
  const char alphabet[] = "0123456789.-+ ";
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    size_t length = 1 + rng() % 22;
    // The first three characters come from the whole alphabet of 14, later ones from its first 11,
    // the digits and the point. Signs and blanks thus stay near the front, where more of the texts
    // remain numbers; the order of the alphabet matters for this.
    for (size_t j = 0; j < length; ++j) text += alphabet[rng() % (j < 3 ? 14 : 11)];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (uint32_t kind : kDecimalKinds) {
      int16_t scale;
      uint32_t digits = random_shape(rng, &scale);
      SCOPED_TRACE(testing::Message() << "\"" << text << "\" into " << kind << " " << digits << "," << scale);
      // For a text operand the digits field carries the length in bytes, and the scale is 0
      // because the point stands in the text itself.
      CONVERSION_OPERAND source{kText, static_cast<uint32_t>(text.size()), 0, const_cast<char*>(text.data())};
      expect_same(source, {kind, digits, scale, nullptr}, test::storage_size(kind, digits));
    }
  }
}

}  // namespace
}  // namespace automation
