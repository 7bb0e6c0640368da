// Binary, zoned, packed and external floating items into single and double.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "runtime/nucleus/floatconv/tests/conversion_harness.h"

namespace floatconv::test {
namespace {

// One row of a conversion table, run by check(). The entry is looked up by name in the harness,
// source holds the item's raw bytes, and source_shape is the scale, digits and type packed by
// shape(). target_length goes into the descriptor as it stands, so a row can also try lengths
// other than 4 and 8.
struct Case {
  const char* entry;
  Bytes source;
  uint32_t source_shape;
  int32_t target_length;
  double expected;  // compared after rounding to the target's precision
  uint8_t code_set = kAscii;
};

void check(const Case& c) {
  SCOPED_TRACE(testing::Message() << c.entry << " " << as_hex(c.source));
  const bool single = c.target_length == 4;
  // The length in the descriptor and the room for the target are set separately: a length of 12
  // still gets 8 bytes of room, so an entry that wrote 12 would hit the guard bytes.
  const Call call = convert(entry_named(c.entry), c.source, c.source_shape,
                            length_shape(c.target_length), single ? 4 : 8, c.code_set);
  EXPECT_EQ(kConversionDone, call.result);
  if (single) {
    // The expected double is rounded to single first, so the row for 0.1 compares with the float
    // nearest to 0.1.
    EXPECT_EQ(static_cast<float>(c.expected), value_of<float>(call.target));
  } else {
    const double got = value_of<double>(call.target);
    EXPECT_EQ(c.expected, got);
    // 0.0 and -0.0 compare equal, so the sign bit is checked as well; without this the row that
    // turns a negative zero item into +0 would prove nothing.
    EXPECT_EQ(std::signbit(c.expected), std::signbit(got));
  }
}

TEST(IntoFloating, BinarySignsWidthsAndScales) {
  const Case cases[] = {
      {"QTR2BIIF", bytes_of<int64_t>(INT64_MIN), shape(0, 0, BI_WIDTH_8), 8, -9.223372036854775808e18},
      {"QTR2BIIF", Bytes(16, 0xFF), shape(0, 0, BI_WIDTH_16), 8, -1.0},
      {"QTR2BIIF", bytes_of<int32_t>(12345), shape(2, 0, BI_WIDTH_4), 8, 123.45},
      {"QTR2BIIF", bytes_of<int32_t>(12345), shape(-2, 0, BI_WIDTH_4), 8, 1234500.0},
      {"QTR2BIIF", bytes_of<int16_t>(-32768), shape(0, 0, BI_WIDTH_2), 8, -32768.0},
      {"QTR2BIIF", bytes_of<int32_t>(-7), shape(1, 0, BI_WIDTH_4), 8, -0.7},
      // Only a length of 4 makes a single; 0 and 12 make doubles as 8 does.
      {"QTR2BIIF", bytes_of<int32_t>(1), shape(1, 0, BI_WIDTH_4), 4, 0.1},
      {"QTR2BIIF", bytes_of<int32_t>(1), shape(1, 0, BI_WIDTH_4), 0, 0.1},
      {"QTR2BIIF", bytes_of<int32_t>(1), shape(1, 0, BI_WIDTH_4), 12, 0.1},
  };
  for (const auto& c : cases) check(c);
}

// The zoned sign sits in the high half of the last byte, so 0x55 after '1' and '2' is digit 5 with
// a minus. The packed sign is the last half-byte, where B and D are negative. With two packed
// digits, 0x01 0x2C starts with a pad digit: 0 x 100 + 1 x 10 + 2 = 12.
TEST(IntoFloating, ZonedAndPackedSigns) {
  const Case cases[] = {
      {"QTR2EDIF", Bytes{'1', '2', 0x55}, shape(0, 3, 0), 8, -125.0},
      {"QTR2EDIF", text("007"), shape(0, 3, 0), 8, 7.0},
      {"QTR2EDIF", Bytes{0xB5}, shape(0, 1, 0), 8, -5.0},
      {"QTR2EDIF", Bytes{0x55}, shape(0, 1, 0), 8, -5.0},
      {"QTR2EDIF", Bytes{0xD5}, shape(0, 1, 0), 8, -5.0},
      {"QTR2EDIF", Bytes{0x45}, shape(0, 1, 0), 8, 5.0},
      {"QTR2EDIF", Bytes{0xC5}, shape(0, 1, 0), 8, 5.0},
      {"QTR2EDIF", Bytes{0xF5}, shape(0, 1, 0), 8, 5.0},
      {"QTR2EDIF", Bytes{0x35}, shape(0, 1, 0), 8, 5.0},
      {"QTR2EDIF", Bytes{0xF1, 0xF2, 0xD5}, shape(2, 3, 0), 8, -1.25},
      {"QTR2IDIF", Bytes{0x12, 0x34, 0x5D}, shape(0, 5, 0), 8, -12345.0},
      {"QTR2IDIF", Bytes{0x01, 0x2C}, shape(0, 2, 0), 8, 12.0},
      {"QTR2IDIF", Bytes{0x5B}, shape(0, 1, 0), 8, -5.0},
      {"QTR2IDIF", Bytes{0x5A}, shape(0, 1, 0), 8, 5.0},
      {"QTR2IDIF", Bytes{0x5E}, shape(0, 1, 0), 8, 5.0},
      {"QTR2IDIF", Bytes{0x5F}, shape(0, 1, 0), 8, 5.0},
      {"QTR2IDIF", Bytes{0x12, 0x34, 0x5C}, shape(-3, 5, 0), 4, 12345000.0},
  };
  for (const auto& c : cases) check(c);
}

// An item has D + 5 characters: a sign, D positions that include a written point, E, and a signed
// two-digit exponent. Without EF_POINT the scale places the point, so " 15E 02" with scale 1 is
// 1.5 x 10^2. Values too large for a single are expected to stop at the largest finite one with
// their sign kept. The last row spells +1.5E+02 in EBCDIC.
TEST(IntoFloating, ExternalFloatingItems) {
  const Case cases[] = {
      {"QTR2EFIF", text("+.00E+05"), shape(2, 3, EF_POINT), 8, 0.0},
      {"QTR2EFIF", text("-0.5E-01"), shape(1, 3, EF_POINT), 8, -0.05},
      {"QTR2EFIF", text("-0,5E-01"), shape(1, 3, EF_POINT), 8, -0.05},  // "," read as "."
      {"QTR2EFIF", text(" 15E 02"), shape(1, 2, 0), 8, 150.0},         // implied point
      {"QTR2EFIF", text("+1.0E+50"), shape(1, 3, EF_POINT), 4, 3.4028234663852886e38},
      {"QTR2EFIF", text("-1.0E+50"), shape(1, 3, EF_POINT), 4, -3.4028234663852886e38},
      {"QTR2EFIF", text("+1.0E-50"), shape(1, 3, EF_POINT), 4, 0.0},
      {"QTR2EFIF", text("+.34028234700E+39"), shape(11, 12, EF_POINT), 4, FLT_MAX},
      {"QTR2EFIF", text("+.3402823466E+39"), shape(10, 11, EF_POINT), 4, 3.402823466e38},
      {"QTR2EFIF", text("+.12345E-99"), shape(5, 6, EF_POINT), 8, 1.2345e-100},
      {"QTR2EFIF", text("-0000000000000000E+00"), shape(0, 16, 0), 8, 0.0},  // always +0
      {"QTR2EFIF", Bytes{0x4E, 0xF1, 0x4B, 0xF5, 0xC5, 0x4E, 0xF0, 0xF2},
       shape(1, 3, EF_POINT), 8, 150.0, kEbcdic},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
}  // namespace floatconv::test
