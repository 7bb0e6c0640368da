// Data items to and from work numbers and doubles.
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace {

using intrinsics_test::binary;
using intrinsics_test::binary_value;
using intrinsics_test::show;
using intrinsics_test::work;
using Bytes = std::vector<uint8_t>;

// A two-byte item supplies just the lowest 16-bit word, so its sign bit has to be repeated through
// the higher limbs. Without that, 0xFFFE would read as 65534 instead of -2. The exponent argument
// goes into the work number unchanged, here -1 and 3.
TEST(ItemConversionsTest, BinaryToWorkExtendsTheSign) {
  const Bytes minus_two = {0xFE, 0xFF};
  WorkNumber x;
  QTR8BTOX(nullptr, minus_two.data(), 2, -1, &x);
  EXPECT_EQ(x.limbs[0], 0xFFFE);
  for (int i = 1; i < kWorkLimbs; ++i) EXPECT_EQ(x.limbs[i], 0xFFFF);
  EXPECT_EQ(show(x), "-2 e -1");
  // The positive counterpart: the value needs 47 bits, so the item's top word is zero and the
  // extension must add zeros.
  const Bytes item = binary(123456789012345, 8);
  QTR8BTOX(nullptr, item.data(), 8, 3, &x);
  EXPECT_EQ(show(x), "123456789012345 e 3");
}

// The digits to drop are target_exponent - e: 12345 e -3 stored at -2 loses its last 5 and becomes
// 1235, and -12345 becomes -1235. A negative difference multiplies instead, so 1 e 5 stored at 0
// is 100000.
TEST(ItemConversionsTest, WorkToBinaryScalesAndRoundsAwayFromZero) {
  struct Case {
    const char* m;
    int32_t e;
    int length;
    int32_t target_exponent;
    int64_t stored;
  } cases[] = {
      {"12345", -3, 4, -2, 1235},   {"-12345", -3, 4, -2, -1235}, {"12344", -3, 4, -2, 1234},
      {"1", 5, 4, 0, 100000},       {"-5", -1, 2, 0, -1},         {"-4", -1, 2, 0, 0},
      {"5", -1, 2, 0, 1},           {"99999", -40, 8, 0, 0},      {"7", -1000000, 8, 0, 0},
      {"70000", 0, 2, 0, 70000 - 65536},  // the item receives the value modulo 2^16
      {"-123456789012345678", 0, 8, 0, -123456789012345678},
      // 19, 20, 38 and 39 digits dropped: the rounding digit comes from the
      // last division, one word of digits or less.
      {"1234500000000000000000", -19, 8, 0, 123}, {"1235000000000000000000", -19, 8, 0, 124},
      {"12345000000000000000000", -20, 8, 0, 123}, {"-12350000000000000000000", -20, 8, 0, -124},
      {"1249999999999999999999999999999999999999", -38, 8, 0, 12},
      {"1250000000000000000000000000000000000000", -38, 8, 0, 13},
      {"12500000000000000000000000000000000000000", -39, 8, 0, 13},
  };
  for (const Case& c : cases) {
    const WorkNumber x = work(c.m, c.e);
    // The extra 0xAA byte is a guard behind the item; a store wider than c.length would change it.
    Bytes item(c.length + 1, 0xAA);
    QTR8XTOB(nullptr, &x, item.data(), c.length, c.target_exponent);
    EXPECT_EQ(binary_value(item.data(), c.length), c.stored) << c.m << " e " << c.e;
    EXPECT_EQ(item[c.length], 0xAA) << "nothing written beyond the item";
  }
}

// Each byte holds two digits, except that the low half of the last one is the sign: 0x5D ends the
// item with digit 5 and a minus, so three bytes carry five digits.
TEST(ItemConversionsTest, PackedToWorkAndDouble) {
  const Bytes item = {0x12, 0x34, 0x5D};
  WorkNumber x;
  QTR8PTOX(nullptr, item.data(), 3, -2, &x);
  EXPECT_EQ(show(x), "-12345 e -2");
  double d;
  QTR8PTOF(nullptr, item.data(), 3, -2, &d);
  // The comparison is exact, so the expected value is formed with the reciprocal 1.0 / 100.0;
  // dividing by 100 could differ in the last bit.
  EXPECT_EQ(d, -12345.0 * (1.0 / 100.0));
  // 31 digits need more than 64 bits.
  const Bytes long_item = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56,
                           0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90, 0x1C};
  QTR8PTOX(nullptr, long_item.data(), 16, 0, &x);
  EXPECT_EQ(show(x), "1234567890123456789012345678901 e 0");
  // Half-bytes are not validated: 0xF counts fifteen in its place.
  const Bytes not_digits(16, 0xFF);
  // 31 digit places of fifteen sum to 15 x (10^31 - 1) / 9, the value below. The last half-byte,
  // also 0xF, counts as a plus sign.
  QTR8PTOX(nullptr, not_digits.data(), 16, 0, &x);
  EXPECT_EQ(show(x), "16666666666666666666666666666665 e 0");
}

// Items of up to ten bytes are summed in one word: at its limit the sum of
// nineteen positions stays exact, and one byte more goes the long way.
TEST(ItemConversionsTest, PackedItemsAtTheOneWordLimit) {
  // Ten bytes of 0xFF give 15 x (10^19 - 1) / 9 = 16666666666666666665, still below 2^64 =
  // 18446744073709551616; eleven bytes have 21 digit places and exceed it. A zero with a minus
  // sign comes out as plain 0.
  struct Case {
    Bytes item;
    const char* shown;
  } cases[] = {
      {Bytes(10, 0xFF), "16666666666666666665 e 0"},
      {Bytes(11, 0xFF), "1666666666666666666665 e 0"},
      {{0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9D}, "-9999999999999999999 e 0"},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D}, "0 e 0"},
      {{0x7C}, "7 e 0"},
  };
  for (const Case& c : cases) {
    WorkNumber x;
    QTR8PTOX(nullptr, c.item.data(), static_cast<int32_t>(c.item.size()), 0, &x);
    EXPECT_EQ(show(x), c.shown);
  }
}

// The length argument 5 counts digits, not bytes. The reading position is carried from call to
// call in the caller's variables, so they are set once, before the loop.
TEST(ItemConversionsTest, HalfByteReaderEndsOnTheSign) {
  const Bytes item = {0x12, 0x34, 0x5D};
  int32_t byte_index = 0, half = 0, digit = 0, counter = 99;
  std::vector<int32_t> digits, results;
  for (int i = 0; i < 6; ++i) {
    // The sixth call returns 0 and leaves the sign half-byte 0xD in digit, so a caller has to test
    // the result before using digit as a number.
    results.push_back(QTR8NYBB(nullptr, item.data(), 5, &byte_index, &half, &digit, &counter));
    digits.push_back(digit);
  }
  EXPECT_EQ(digits, (std::vector<int32_t>{1, 2, 3, 4, 5, 0xD}));
  EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 1, 1, 0}));
}

// A separate sign takes a byte of its own, so three bytes hold two digits; an embedded one shares
// a digit's byte, so three bytes hold three. In 0x52 the low half is the digit 2 and the zone 5
// makes the number negative, while zone 4 in 0x42 leaves it positive.
TEST(ItemConversionsTest, ZonedSignsInEveryPlace) {
  struct Case {
    Bytes item;
    uint8_t flags;
    const char* value;
  } cases[] = {
      {{0x31, 0x32, 0x2D}, 0, "-12"},
      {{0x2D, 0x31, 0x32}, ZONED_SIGN_FIRST, "-12"},
      {{0x31, 0x32, 0x52}, ZONED_SIGN_EMBEDDED, "-122"},
      {{0x51, 0x32, 0x32}, ZONED_SIGN_EMBEDDED | ZONED_SIGN_FIRST, "-122"},
      {{0x31, 0x32, 0x2B}, 0, "12"},
      {{0x35, 0x32}, ZONED_UNSIGNED | ZONED_SIGN_EMBEDDED, "52"},
      {{0x31, 0x32, 0x42}, ZONED_SIGN_EMBEDDED, "122"},
      // EBCDIC-type data: zone 0xD is negative, 0xC and 0xF positive.
      {{0xF1, 0xF2, 0xD2}, ZONED_SIGN_EMBEDDED, "-122"},
      {{0xF1, 0xF2, 0xC2}, ZONED_SIGN_EMBEDDED, "122"},
      {{0xF1, 0xF2, 0xF2}, ZONED_SIGN_EMBEDDED, "122"},
  };
  for (const Case& c : cases) {
    WorkNumber x;
    QTR8ZTOX(nullptr, c.item.data(), static_cast<int32_t>(c.item.size()), -1, c.flags, &x);
    EXPECT_EQ(show(x), std::string(c.value) + " e -1");
    double d;
    QTR8ZTOF(nullptr, c.item.data(), static_cast<int32_t>(c.item.size()), -1, c.flags, &d);
    // Multiplying by 0.1 matters in this exact comparison: -12 * 0.1 is -1.2000000000000002 in
    // doubles, whereas -12 / 10 is -1.2.
    EXPECT_EQ(d, std::stod(c.value) * 0.1) << c.value;
  }
}

// The item's decimal places and the written exponent combine: "+1.50E+02" with -2 is 150 x 10^-2 x
// 10^2 = 150. A space in a sign position counts as plus, and a comma may stand for the point.
TEST(ItemConversionsTest, ExternalFloatingToDouble) {
  struct Case {
    const char* text;
    int32_t exponent;
    double value;
  } cases[] = {
      {"+1.50E+02", -2, 150.0},
      {"-2.5E-01", -1, -0.25},
      {" 1,50E 02", -2, 150.0},
      {"125E+00", 0, 125.0},
      {"+12E01", 0, 120.0},  // no exponent sign: the digits follow the E
  };
  for (const Case& c : cases) {
    double d = 0;
    QTR8DTOF(nullptr, reinterpret_cast<const uint8_t*>(c.text), static_cast<int32_t>(std::strlen(c.text)), c.exponent,
             &d);
    // Allows a few units in the last place, since scaling by powers of ten may round.
    EXPECT_DOUBLE_EQ(d, c.value) << c.text;
  }
  // An exponent sign in the last place: the digits would lie beyond the
  // item and read as zeros.
  const char* cut = "+15E-";
  // Starts at a value other than the expected one, so a call that stored nothing would fail.
  double d = -1;
  QTR8DTOF(nullptr, reinterpret_cast<const uint8_t*>(cut), 5, 0, &d);
  EXPECT_EQ(d, 15.0);
}

// The mantissa has one digit before the point and fifteen after, so the exponent is the decimal
// power minus 15: 123456789 is 1.23456789 x 10^8, giving -7. At the saturated power 99 it is 84.
TEST(ItemConversionsTest, DoubleToWorkReadsFloatconvsSixteenDigitText) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {0.0, "0 e -15"},
      {-2.5, "-2500000000000000 e -15"},
      {0.1, "1000000000000000 e -16"},
      {123456789.0, "1234567890000000 e -7"},
      {1.0 / 3.0, "3333333333333330 e -16"},  // floatconv's text carries 15 digits of 1/3
      {-1e300, "-9999999999999999 e 84"},     // two exponent digits: beyond them the text saturates
      {1e-300, "0 e -15"},
  };
  for (const Case& c : cases) {
    WorkNumber x;
    QTR8FTOX(nullptr, c.value, &x);
    // Compares mantissa and exponent separately, so trailing zeros count: 0.1 must not arrive as 1
    // e -1.
    EXPECT_EQ(show(x), c.expected) << c.value;
  }
}

// The rows cover a scaled value, a mantissa wider than two 64-bit words, one with more than the 53
// bits a double keeps, and a zero whose exponent must not matter.
TEST(ItemConversionsTest, WorkToDouble) {
  struct Case {
    const char* m;
    int32_t e;
    double value;
  } cases[] = {
      {"12345", -2, 12345.0 * (1.0 / 100.0)},
      {"-25", -1, -2.5},
      {"1427247692705959881058285969449495136382746624", 0, std::ldexp(1.0, 150)},  // 2^150, exact
      {"79228162514264337593543950335", 0, std::ldexp(1.0, 96)},                 // 2^96 - 1 rounds up
      {"0", 9, 0.0},
  };
  for (const Case& c : cases) {
    const WorkNumber x = work(c.m, c.e);
    double d;
    QTR8XTOF(nullptr, &x, &d);
    EXPECT_EQ(d, c.value) << c.m;
  }
}

// Values are read unsigned, so 0xFFFF is 65535 and not -1. Length 8 still takes just the low four
// bytes, which is why a four-byte buffer suffices.
TEST(ItemConversionsTest, SmallIntegersOfTheDateFunctions) {
  const Bytes ff = {0xFF, 0xFF, 0x12, 0x34};
  EXPECT_EQ(QTR8GETD(nullptr, ff.data(), 2), 65535u);
  EXPECT_EQ(QTR8GETD(nullptr, ff.data(), 4), 0x3412FFFFu);
  EXPECT_EQ(QTR8GETD(nullptr, ff.data(), 8), 0x3412FFFFu);
  // Eight bytes for the longest item and one as guard. The buffer is not reset between the stores,
  // so each expected content includes what earlier calls left.
  Bytes item(9, 0xAA);
  QTR8PUTD(nullptr, 0x12345678, item.data(), 2);
  EXPECT_EQ(item, (Bytes{0x78, 0x56, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  // The 32-bit value fills the low four bytes and zeros fill the rest, replacing the 0xAA there.
  QTR8PUTD(nullptr, 0x12345678, item.data(), 8);
  EXPECT_EQ(item, (Bytes{0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0xAA}));
  QTR8PUTD(nullptr, 0x12345678, item.data(), 3);
  EXPECT_EQ(item, (Bytes{0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0xAA})) << "three bytes of the value, nothing beyond";
}

}  // namespace
