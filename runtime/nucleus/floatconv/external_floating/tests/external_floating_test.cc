// External floating items written from binary and floating values, and read
// back into binary items.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/nucleus/floatconv/tests/conversion_harness.h"

namespace floatconv::test {
namespace {

// The arguments of shape are scale or F, then digits or n, then width code or flags.
constexpr uint8_t kAllFlags = EF_POINT | EF_PLUS_AS_SPACE | EF_EXP_PLUS_AS_SPACE | EF_COMMA_POINT;
// The form intrinsics asks for: one integer digit, the point, 15 fraction digits.
const uint32_t kIntrinsicsForm = shape(15, 17, EF_POINT);

std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// 123 in seven positions with two after the point has four integer digits, so its exponent is 3 -
// 4 = -1 and the unused places hold zeros. 9999 carries out of its first digit. INT64_MIN has 19
// digits, as many as are generated for its width, so its string has no leading zero.
TEST(ExternalFloatingOutput, FromBinary) {
  // Sixteen 0xFF bytes are -1; scale 3 and two integer digits give the exponent 1 - 3 - 2 = -4,
  // hence -10E-04.
  struct Case {
    Bytes source;
    uint32_t source_shape;
    uint32_t target_shape;
    const char* expected;
  } cases[] = {
      {bytes_of<int32_t>(12345), shape(2, 0, BI_WIDTH_4), shape(4, 6, EF_POINT), "+1.2345E+02"},
      {bytes_of<int16_t>(-5), shape(0, 0, BI_WIDTH_2), shape(1, 3, EF_POINT), "-5.0E+00"},
      {bytes_of<int32_t>(9999), shape(0, 0, BI_WIDTH_4), shape(2, 4, EF_POINT), "+1.00E+04"},
      {bytes_of<int32_t>(123), shape(0, 0, BI_WIDTH_4), shape(2, 7, EF_POINT), "+1230.00E-01"},
      {bytes_of<int32_t>(123456), shape(0, 0, BI_WIDTH_4), shape(0, 3, 0), "+123E+03"},
      {bytes_of<int32_t>(123456), shape(0, 0, BI_WIDTH_4), shape(5, 6, kAllFlags), " ,12346E 06"},
      {bytes_of<int32_t>(-123456), shape(0, 0, BI_WIDTH_4), shape(5, 6, kAllFlags), "-,12346E 06"},
      {bytes_of<int32_t>(0), shape(0, 0, BI_WIDTH_4), shape(5, 6, EF_POINT), "+.00000E+00"},
      {Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, shape(0, 0, BI_WIDTH_12), shape(2, 5, EF_POINT),
       "+50.00E-01"},
      {bytes_of<int64_t>(INT64_MIN), shape(0, 0, BI_WIDTH_8), shape(18, 20, EF_POINT),
       "-9.223372036854775808E+18"},
      {Bytes(16, 0xFF), shape(3, 0, BI_WIDTH_16), shape(0, 2, 0), "-10E-04"},
  };
  for (const auto& c : cases) {
    // The expected text also sets the target size, so it must be n + 5 characters long.
    const std::string expected = c.expected;
    const Call call = convert(QTR2BIEF, c.source, c.source_shape, c.target_shape, expected.size());
    EXPECT_EQ(expected, as_text(call.target));
    EXPECT_EQ(kConversionDone, call.result);
  }
}

// The 16 mantissa digits need not all come from the value: 1/3 is scaled by 10^15 to
// 333333333333333, which has 15 digits, and the last place is filled with a zero.
TEST(ExternalFloatingOutput, FromFloatingAsIntrinsicsAsks) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double source;
    const char* expected;
    // An infinite or NaN source gives 16. 1e300 shows the same nines but returns 0, since only its
    // exponent does not fit. -1e-300 keeps its sign, -0.0 does not.
    int32_t result;
  } cases[] = {
      {0.1, "+1.000000000000000E-01", 0},
      {2.0, "+2.000000000000000E+00", 0},
      {1.0 / 3.0, "+3.333333333333330E-01", 0},
      {0.0, "+0.000000000000000E+00", 0},
      {-0.0, "+0.000000000000000E+00", 0},
      {kInf, "+9.999999999999999E+99", 16},
      {-std::numeric_limits<double>::quiet_NaN(), "-9.999999999999999E+99", 16},
      {1e-300, "+0.000000000000000E+00", 0},
      {-1e-300, "-0.000000000000000E+00", 0},
      {1e300, "+9.999999999999999E+99", 0},
      {-1.7976931348623157e308, "-9.999999999999999E+99", 0},
      {4.9e-324, "+0.000000000000000E+00", 0},
      {-123456.789, "-1.234567890000000E+05", 0},
  };
  for (const auto& c : cases) {
    const Call call = convert(QTR2IFEF, bytes_of(c.source), length_shape(8), kIntrinsicsForm, 22);
    EXPECT_EQ(c.expected, as_text(call.target)) << c.source;
    EXPECT_EQ(c.result, call.result) << c.source;
  }
  // Length 4 selects a single-precision source.
  const Call single = convert(QTR2IFEF, bytes_of(0.5f), length_shape(4), shape(3, 5, EF_POINT), 10);
  EXPECT_EQ("+5.000E-01", as_text(single.target));
}

// The same value must give the same bytes whether it comes from a binary item or a double.
TEST(ExternalFloatingOutput, EbcdicTypePrograms) {
  const Bytes expected{0x4E, 0xF1, 0x4B, 0xF5, 0xC5, 0x4E, 0xF0, 0xF2};  // +1.5E+02
  const uint32_t target = shape(1, 3, EF_POINT);
  EXPECT_EQ(expected, convert(QTR2BIEF, bytes_of<int16_t>(150), shape(0, 0, BI_WIDTH_2), target,
                              8, kEbcdic).target);
  EXPECT_EQ(expected, convert(QTR2IFEF, bytes_of(150.0), length_shape(8), target, 8, kEbcdic).target);
  // The space flags touch only plus signs: the minus stays 0x60, while exponent 0 counts as
  // positive and shows 0x40.
  const Bytes negative{0x60, 0xF2, 0x6B, 0xF5, 0xC5, 0x40, 0xF0, 0xF0};  // -2,5E 00
  EXPECT_EQ(negative, convert(QTR2IFEF, bytes_of(-2.5), length_shape(8), shape(1, 3, kAllFlags),
                              8, kEbcdic).target);
}

TEST(ExternalFloatingOutput, ReadsBackWhatItWrites) {
  // A value shown with 16 mantissa digits reads back as the same double.
  for (double x : {0.1, 1.0 / 3.0, -2.5e-17, 6.02214076e23, -9.87654321e-99}) {
    const Bytes item = convert(QTR2IFEF, bytes_of(x), length_shape(8), shape(15, 17, EF_POINT), 22).target;
    const Call back = convert(QTR2EFIF, item, shape(15, 17, EF_POINT), length_shape(8), 8);
    // The tolerance is relative, since a fixed one of this size would accept zero for
    // -9.87654321e-99. Some slack is needed: 1/3 is written with 15 threes, already off by about
    // 1e-15 of its value.
    EXPECT_NEAR(x, value_of<double>(back.target), std::fabs(x) * 1e-14) << as_text(item);
  }
}

// Digits below the target's scale are cut toward zero, so -1.5 gives -1. A size error still stores
// something: 12345 into four digits stores 12345, because it fits the 18-place window, while
// 1.0E+20 has 21 integer digits and stores as many nines as the target has digits.
TEST(ExternalFloatingToBinary, TruncationSizeErrorsAndWidths) {
  struct Case {
    const char* item;
    uint32_t source_shape;
    // The target's scale shifts the stored integer: 12.3 at scale 2 is 1230.
    int16_t scale;
    int8_t digits;
    uint8_t width_code;
    // Target bytes in storage order, lowest first: 12345 is 0x3039, so the text starts with 3930.
    const char* expected_hex;
    int32_t result;
  } cases[] = {
      {"+1.5E+00", shape(1, 3, EF_POINT), 1, 4, BI_WIDTH_4, "0f000000", 0},
      {"+1.5E+00", shape(1, 3, EF_POINT), 0, 4, BI_WIDTH_4, "01000000", 0},   // truncated
      {"-1.5E+00", shape(1, 3, EF_POINT), 0, 4, BI_WIDTH_4, "ffffffff", 0},
      {"+1.2345E+04", shape(4, 6, EF_POINT), 0, 4, BI_WIDTH_4, "39300000", 16},
      {"+1.0E+20", shape(1, 3, EF_POINT), 0, 9, BI_WIDTH_8, "ffc99a3b00000000", 16},
      {"+9.9E+17", shape(1, 3, EF_POINT), 0, 18, BI_WIDTH_8, "0000a337c12fbd0d", 0},
      {"+1.0E-05", shape(1, 3, EF_POINT), 2, 4, BI_WIDTH_4, "00000000", 0},
      {"-0.0E+00", shape(1, 3, EF_POINT), 0, 4, BI_WIDTH_4, "00000000", 0},
      {"+1.234E+30", shape(3, 5, EF_POINT), 0, 38, BI_WIDTH_16,
       "0000005096250a5b3ae044930f000000", 0},  // 1234 x 10^27
      {"-1,25E+01", shape(2, 4, EF_POINT), 1, 5, BI_WIDTH_2, "83ff", 0},  // "," read as "."
      {"+123E-01", shape(0, 3, 0), 2, 9, BI_WIDTH_12, "ce0400000000000000000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const Bytes expected = hex(c.expected_hex);
    const Call call = convert(QTR2EFBI, text(c.item), c.source_shape,
                              shape(c.scale, c.digits, c.width_code), expected.size());
    EXPECT_EQ(c.expected_hex, as_hex(call.target));
    EXPECT_EQ(c.result, call.result);
  }
  // Only the source is translated here; the binary target needs no code set.
  const Call ebcdic = convert(QTR2EFBI, Bytes{0x60, 0xF1, 0x4B, 0xF5, 0xC5, 0x4E, 0xF0, 0xF2},
                              shape(1, 3, EF_POINT), shape(0, 4, BI_WIDTH_2), 2, kEbcdic);
  EXPECT_EQ(-150, value_of<int16_t>(ebcdic.target));
}

}  // namespace
}  // namespace floatconv::test
