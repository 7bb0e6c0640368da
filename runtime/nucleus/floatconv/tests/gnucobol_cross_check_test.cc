// Results that GnuCOBOL computed on its own (tests/golden/cobc_vectors.py):
// decimal items moved to COMP-2, COMP-2 values stored ROUNDED into decimal
// items, and powers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/nucleus/floatconv/tests/conversion_harness.h"

namespace floatconv::test {
namespace {

// One decimal item, written as hex text, with two reference doubles stored as bit patterns so that
// no decimal printing can alter them. They are separate because GnuCOBOL's own result need not be
// the nearest double.
struct ToDoubleVector {
  const char* entry;
  const char* source;
  uint32_t source_shape;
  uint64_t cobc;
  uint64_t correctly_rounded;
};
// expected is the stored digit string read as an integer, without its point: 1.25 at scale 2 is
// 125.
struct RoundedVector {
  uint64_t source;
  int digits;
  int scale;
  long long expected;
};
// The exponent is stored as the bits of a double even when integer_exponent is set; the test
// converts it.
struct CobcPowerVector {
  bool integer_exponent;
  uint64_t base;
  uint64_t exponent;
  uint64_t expected;
};

#include "runtime/nucleus/floatconv/tests/cobc_vectors.inc"

double from_bits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// The distance from |x| to the next larger double: 2^-52 for 1.0, and the smallest subnormal for
// 0.
double unit_in_last_place(double x) {
  return std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
}

// Takes the low half of each byte as a digit and a high half of 5 in the last byte as minus, so
// 0x31 0x32 0x55 is -125. The item must not be empty, and up to 18 digits are sure to fit.
long long zoned_value(const Bytes& b) {
  long long v = 0;
  for (uint8_t c : b) v = v * 10 + (c & 0x0F);
  return (b.back() >> 4) == 0x5 ? -v : v;
}

long long packed_value(const Bytes& b) {
  long long v = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    v = v * 10 + (b[i] >> 4);
    // The last low half-byte is the sign, not a digit: 0x12 0x5D gives 1, 2, 5 and then the minus,
    // -125.
    if (i + 1 < b.size()) v = v * 10 + (b[i] & 0x0F);
  }
  return (b.back() & 0x0F) == 0xD ? -v : v;
}

TEST(GnuCobolCrossCheck, DecimalItemsBecomeTheCorrectlyRoundedDouble) {
  for (const auto& v : kCobcToDouble) {
    SCOPED_TRACE(testing::Message() << v.entry << " " << v.source);
    const Call call = convert(entry_named(v.entry), hex(v.source), v.source_shape, length_shape(8), 8);
    const double ours = value_of<double>(call.target);
    // Our result must match the nearest double exactly, while GnuCOBOL's may differ from it by one
    // unit in the last place.
    EXPECT_EQ(from_bits(v.correctly_rounded), ours);
    const double cobc = from_bits(v.cobc);
    EXPECT_LE(std::fabs(ours - cobc), unit_in_last_place(cobc));
  }
}

TEST(GnuCobolCrossCheck, RoundedStoresGiveTheSameDigits) {
  for (const auto& v : kCobcRounded) {
    const double x = from_bits(v.source);
    SCOPED_TRACE(testing::Message() << x << " D=" << v.digits << " S=" << v.scale);
    const uint32_t target = shape(v.scale, v.digits, 0);
    const Call zoned = convert(QTR2IFED, bytes_of(x), length_shape(8), target, v.digits);
    EXPECT_EQ(v.expected, zoned_value(zoned.target));
    EXPECT_EQ(kConversionDone, zoned.result);
    // For an even digit count the packed item has a leading pad digit, which packed_value() reads
    // too, so a pad other than zero would change the value and fail.
    const Call packed = convert(QTR2IFID, bytes_of(x), length_shape(8), target, v.digits / 2 + 1);
    EXPECT_EQ(v.expected, packed_value(packed.target));
    const Call binary = convert(QTR2IFBI, bytes_of(x), length_shape(8),
                                shape(v.scale, v.digits, BI_WIDTH_8), 8);
    EXPECT_EQ(v.expected, value_of<int64_t>(binary.target));
  }
}

TEST(GnuCobolCrossCheck, PowersAgreeWithinAFewUnitsInTheLastPlace) {
  for (const auto& v : kCobcPowers) {
    double base = from_bits(v.base), y = from_bits(v.exponent), result = 0.0;
    const int32_t n = static_cast<int32_t>(y);
    // The operands take an untyped exponent pointer, so it has to match the entry called below:
    // the 32-bit n for QTR3PWFB, the double y for QTR3PWFF.
    const PowerOperands ops{&base, v.integer_exponent ? static_cast<const void*>(&n) : &y, &result};
    EXPECT_EQ(kPowerDone, v.integer_exponent ? QTR3PWFB(nullptr, &ops) : QTR3PWFF(nullptr, &ops));
    const double expected = from_bits(v.expected);
    // Two separate implementations round their intermediate steps differently, so powers are
    // compared within 16 units in the last place of the expected value, not bit for bit.
    EXPECT_LE(std::fabs(result - expected), 16 * unit_in_last_place(expected)) << base << " ** " << y;
  }
}

}  // namespace
}  // namespace floatconv::test
