// Single and double values into binary, zoned and packed items: half-up
// rounding, size errors and saturation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/nucleus/floatconv/tests/conversion_harness.h"

namespace floatconv::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Negating it flips the sign bit, which the conversions read even from a NaN, so -kNaN expects a
// negative zone.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double; its zero exponent field makes the conversions treat it as 0.
constexpr double kSubnormal = 4.9e-324;

// One conversion of a double source; expected_hex lists the target bytes in storage order, so
// binary results appear low byte first.
struct Case {
  const char* entry;
  double source;
  int16_t scale;
  int8_t digits;
  uint8_t width_code;  // binary targets only
  const char* expected_hex;
  int32_t result;
  uint8_t code_set = kAscii;
};

TEST(FixedPointTargets, RoundingSizeErrorsAndSaturation) {
  // Size errors split on the unscaled source. 12345.0 into 3 digits is below 1e18, so the low
  // digits 345 remain, while 1e30 gives nines; both return 16. Negative scales shrink the value:
  // 1234.5 at scale -2 becomes 12.345 and stores 12.
  const Case cases[] = {
      {"QTR2IFED", 2.5, 0, 1, 0, "43", 0},            // half up
      {"QTR2IFED", -2.5, 0, 1, 0, "53", 0},
      {"QTR2IFED", 0.49, 0, 1, 0, "40", 0},
      {"QTR2IFED", -0.49, 0, 1, 0, "40", 0},          // a zero result is positive
      {"QTR2IFED", -2.5, 0, 1, 0, "d3", 0, kEbcdic},
      {"QTR2IFED", 123.456, 2, 5, 0, "3132333446", 0},
      {"QTR2IFED", 12345.0, 0, 3, 0, "333445", 16},   // the last D digits remain
      {"QTR2IFED", kInf, 0, 4, 0, "39393949", 16},
      {"QTR2IFED", -kInf, 0, 4, 0, "39393959", 16},
      {"QTR2IFED", -kNaN, 0, 2, 0, "3959", 16},
      {"QTR2IFED", 1e30, 0, 3, 0, "393949", 16},      // beyond 10^18: nines
      {"QTR2IFID", 12.375, 2, 5, 0, "01238c", 0},
      {"QTR2IFID", -12.375, 2, 4, 0, "01238d", 0},    // even D: pad half-byte 0
      {"QTR2IFID", 0.0, 0, 4, 0, "00000c", 0},
      {"QTR2IFID", kSubnormal, 0, 4, 0, "00000c", 0},
      {"QTR2IFID", -0.4, 0, 3, 0, "000c", 0},
      {"QTR2IFID", kNaN, 0, 4, 0, "09999c", 16},
      {"QTR2IFID", -kInf, 0, 3, 0, "999d", 16},
      {"QTR2IFBI", 99999.6, 0, 5, BI_WIDTH_4, "a0860100", 16},  // low-order value kept
      {"QTR2IFBI", 1e20, 0, 9, BI_WIDTH_4, "ffc99a3b", 16},     // saturated: 999999999
      {"QTR2IFBI", -1e20, 0, 38, BI_WIDTH_16, "0000f09cd2a13894faffffffffffffff", 0},
      {"QTR2IFBI", -1.5, 1, 3, BI_WIDTH_2, "f1ff", 0},
      {"QTR2IFBI", 1234.5, -2, 4, BI_WIDTH_2, "0c00", 0},       // 12.345 rounds to 12
      {"QTR2IFBI", kNaN, 0, 4, BI_WIDTH_2, "0f27", 16},
      {"QTR2IFBI", -kInf, 0, 4, BI_WIDTH_8, "f1d8ffffffffffff", 16},
      {"QTR2IFBI", -0.0, 0, 4, BI_WIDTH_12, "000000000000000000000000", 0},
  };
  for (const auto& c : cases) {
    // The cast makes the digit count print as a number, since int8_t would stream as a character.
    SCOPED_TRACE(testing::Message() << c.entry << " " << c.source << " S=" << c.scale
                                    << " D=" << int(c.digits));
    const Bytes expected = hex(c.expected_hex);
    // The target size comes from the length of expected_hex, so a new row needs the full item
    // width there: 2 hex characters per byte.
    const Call call = convert(entry_named(c.entry), bytes_of(c.source), length_shape(8),
                              shape(c.scale, c.digits, c.width_code), expected.size(), c.code_set);
    EXPECT_EQ(c.expected_hex, as_hex(call.target));
    EXPECT_EQ(c.result, call.result);
  }
}

TEST(FixedPointTargets, SingleSourcesAreWidenedExactly) {
  // 0.1f is 0.100000001490116...: nine places show the widened value.
  const Call call = convert(QTR2IFED, bytes_of(0.1f), length_shape(4), shape(9, 10, 0), 10);
  // The widened source times 10^9 is about 100000001.49, which rounds to 0100000001, so the last
  // byte is 0x41. A double 0.1 would give 0100000000 and end in 0x40.
  EXPECT_EQ("30313030303030303041", as_hex(call.target));
  const Call inf = convert(QTR2IFBI, bytes_of(-std::numeric_limits<float>::infinity()),
                           length_shape(4), shape(0, 2, BI_WIDTH_2), 2);
  EXPECT_EQ(kConversionSizeError, inf.result);
  // An infinity saturates to the largest value of the 2 target digits, not of the 2-byte width,
  // and keeps its sign.
  EXPECT_EQ(-99, value_of<int16_t>(inf.target));
}

}  // namespace
}  // namespace floatconv::test
