// Descriptors outside the entries' limits: whatever they produce, nothing is
// written outside the target item and nothing outside the source is read
// (the sanitizer build checks the reads).
#include <gtest/gtest.h>

#include <string>

#include "runtime/nucleus/floatconv/tests/conversion_harness.h"

namespace floatconv::test {
namespace {

// Builds an item of n + 5 bytes: plus, n sevens, E, minus and two exponent bytes. For n = 5 the
// default is "+77777E-01". The exponent bytes can be set to values that are not digits, such as
// 0xFF.
Bytes external_floating(int n, uint8_t exponent_high = '0', uint8_t exponent_low = '1') {
  Bytes item(n + 5, '7');
  item[0] = '+';
  item[n + 1] = 'E';
  item[n + 2] = '-';
  item[n + 3] = exponent_high;
  item[n + 4] = exponent_low;
  return item;
}

// Each row pairs extreme scales, digit counts or types with the exact room its target may use. The
// checks that matter are the guard comparisons inside convert(), so the produced values are not
// compared.
TEST(DescriptorLimits, NothingIsWrittenOutsideTheTarget) {
  const Bytes big_zoned(127, 0x39);
  const Bytes double_one = bytes_of(1.0);
  // Far too large for the decimal and binary targets below, so these rows drive the entries into
  // their overflow handling.
  const Bytes double_big = bytes_of(-3.5e300);
  // target_size must be the item's true size, since the guards begin right behind it: 127 packed
  // digits take 127 / 2 + 1 = 64 bytes, and an external floating item of 127 positions takes 127 +
  // 5 = 132. A size of 0 means that the entry may not write at all, as with -3 digits or the
  // binary type 7. A larger size would hide an overrun.
  struct Case {
    const char* entry;
    Bytes source;
    uint32_t source_shape;
    uint32_t target_shape;
    size_t target_size;
  } cases[] = {
      {"QTR2BIIF", bytes_of<int32_t>(7), shape(1000, 0, BI_WIDTH_4), length_shape(8), 8},
      {"QTR2BIIF", bytes_of<int32_t>(7), shape(-1000, 0, 9), length_shape(4), 4},
      {"QTR2EDIF", big_zoned, shape(-500, 127, 0), length_shape(8), 8},
      {"QTR2EDIF", Bytes{0x31}, shape(0, -5, 0), length_shape(8), 8},
      {"QTR2IDIF", Bytes(64, 0x99), shape(300, 127, 0), length_shape(8), 8},
      {"QTR2EFIF", external_floating(127, 0xFF, 0xFF), shape(100, 127, 0), length_shape(8), 8},
      {"QTR2EFIF", external_floating(12, 0xFF, 0xFF), shape(-32000, 12, 0), length_shape(4), 4},
      {"QTR2IFBI", double_big, length_shape(8), shape(500, 127, BI_WIDTH_16), 16},
      {"QTR2IFBI", double_one, length_shape(8), shape(-500, -9, BI_WIDTH_12), 12},
      {"QTR2IFBI", double_one, length_shape(8), shape(0, 5, 7), 0},
      {"QTR2IFED", double_big, length_shape(8), shape(-300, 127, 0), 127},
      {"QTR2IFED", double_one, length_shape(8), shape(40, 30, 0), 30},
      {"QTR2IFID", double_big, length_shape(8), shape(300, 127, 0), 64},
      {"QTR2IFID", double_one, length_shape(8), shape(37, 30, 0), 16},
      {"QTR2BIEF", bytes_of<int32_t>(5), shape(32767, 0, BI_WIDTH_4), shape(0, 4, EF_POINT), 9},
      {"QTR2BIEF", bytes_of<int32_t>(5), shape(-32768, 0, BI_WIDTH_4), shape(0, 4, 0), 9},
      {"QTR2BIEF", bytes_of<int32_t>(987), shape(0, 0, BI_WIDTH_4), shape(200, 127, EF_POINT), 132},
      {"QTR2BIEF", bytes_of<int32_t>(987), shape(0, 0, BI_WIDTH_4), shape(0, -3, 0), 0},
      {"QTR2BIEF", bytes_of<int32_t>(987), shape(0, 0, 0), shape(0, 3, 0), 8},
      {"QTR2IFEF", double_big, length_shape(8), shape(5, 1, EF_POINT), 6},
      {"QTR2IFEF", double_one, length_shape(8), shape(-20, 1, EF_POINT), 6},
      {"QTR2IFEF", double_one, length_shape(8), shape(0, 0, EF_POINT), 5},
      {"QTR2EFBI", external_floating(16), shape(-90, 16, 0), shape(100, 127, BI_WIDTH_16), 16},
      {"QTR2EFBI", external_floating(16), shape(0, 16, 0), shape(-100, 10, BI_WIDTH_2), 2},
      {"QTR2EFBI", external_floating(127, 0xFF, 0xFF), shape(5, 127, EF_POINT),
       shape(30, 60, BI_WIDTH_8), 8},
      {"QTR2EFBI", external_floating(5), shape(0, 5, 0), shape(0, 5, 6), 0},
  };
  for (const auto& c : cases) {
    // The shapes print in hex as packed integers; on a little-endian machine the low four hex
    // digits are the scale, the next two the digit count and the top two the type.
    SCOPED_TRACE(testing::Message() << c.entry << " " << std::hex << c.source_shape << " "
                                    << c.target_shape);
    const Call call = convert(entry_named(c.entry), c.source, c.source_shape, c.target_shape,
                              c.target_size);
    // Either status is accepted, because these descriptors have no agreed result; a value other
    // than these two is still an error.
    EXPECT_TRUE(call.result == kConversionDone || call.result == kConversionSizeError);
  }
}

// The source is -5 with a varying scale, so its value is -5 x 10^-scale, and the target has room
// for only two exponent digits.
TEST(DescriptorLimits, BinaryExponentsBeyondTwoDigitsShowTheLimits) {
  // Three positions, one of them the point, plus five for the signs, E and exponent make the
  // 8-byte target. The status is not looked at here.
  const auto show = [](int16_t scale) {
    const Bytes b = convert(QTR2BIEF, bytes_of<int32_t>(-5), shape(scale, 0, BI_WIDTH_4),
                            shape(1, 3, EF_POINT), 8).target;
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ("-5.0E-99", show(99));
  // 10^-100 needs a third exponent digit, so the item becomes zero with exponent +00, yet keeps
  // its minus sign.
  EXPECT_EQ("-0.0E+00", show(100));
  EXPECT_EQ("-5.0E+99", show(-99));
  // On the large side the item stops at its greatest magnitude, with digits and exponent all
  // nines.
  EXPECT_EQ("-9.9E+99", show(-100));
}

}  // namespace
}  // namespace floatconv::test
