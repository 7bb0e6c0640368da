// The decimal work number: reading text at a fixed and a free scale,
// alignment on the point, and the integer value.
#include <gtest/gtest.h>

#include <string>

#include "objects/automation/conversion/decimal_work_number.h"

namespace automation {
namespace {

// The digit string with its sign shown: "01250-" for 0125 with zone 5 on
// the last digit, "000+" for zone 4.
std::string shown(const DecimalWorkNumber& number) {
  std::string text;
  // The last character carries the sign in its zone, so only low nibbles are turned back into
  // digits; the sign is then appended from is_positive().
  for (char c : number.digit_string()) text += static_cast<char>('0' + (c & 0x0F));
  // A number without digits, as a refused free-scale text is expected to leave, shows as an empty
  // string with no sign.
  if (!text.empty()) text += number.is_positive() ? '+' : '-';
  return text;
}

struct FixedCase {
  int32_t digits, scale;
  const char* text;
  int32_t status;
  const char* value;
};

TEST(DecimalWorkNumberTest, FixedScaleReadsTextIntoItsWindow) {
  // With 4 digits at scale 1, "12345" keeps the three integer digits 345 and pads to 3450, while
  // at scale 2 "1.239" loses its last decimal. Both report too long and still hold a value. An
  // invalid text leaves zeros of the full width, and an empty text counts as zero without an
  // error.
  const FixedCase cases[] = {
      {5, 2, "-012.50", 0, "01250-"},
      {3, 0, "-000", 0, "000+"},              // no negative zero
      {4, 1, "12345", kWorkNumberTooLong, "3450+"},  // the digits that fit are still taken
      {4, 2, "1.239", kWorkNumberTooLong, "0123+"},
      {4, 2, "  +.5", 0, "0050+"},
      {4, 2, "12 .5", 0, "1200+"},             // a point after the ending space is ignored
      {4, 2, "1.2.3", kWorkNumberInvalid, "0000+"},
      {4, 2, "12a", kWorkNumberInvalid, "0000+"},
      {4, 2, "-", kWorkNumberInvalid, "0000+"},
      {4, 2, "", 0, "0000+"},
      {18, 0, "1234567890123456789", kWorkNumberTooLong, "234567890123456789+"},
      {18, 18, ".123456789012345678", 0, "123456789012345678+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.digits << "," << c.scale << " \"" << c.text << "\"");
    auto number = DecimalWorkNumber::parse_fixed(c.digits, c.scale, c.text);
    // Status and digits are both compared for failing texts too, because a fixed-scale number
    // keeps its window of digits whatever the status.
    EXPECT_EQ(number.status(), c.status);
    EXPECT_EQ(shown(number), c.value);
  }
}

TEST(DecimalWorkNumberTest, FixedScaleRefusesShapesOutOfRange) {
  // Digits of 0 and 19 and scales of -1 and 19 lie just outside the limits; the case 18,18 above
  // is still accepted.
  for (auto [digits, scale] : {std::pair{0, 0}, {19, 0}, {5, -1}, {5, 19}}) {
    EXPECT_EQ(DecimalWorkNumber::parse_fixed(digits, scale, "1").status(), kWorkNumberInvalid) << digits << "," << scale;
  }
}

struct FreeCase {
  const char* text;
  int32_t status, digits, scale;
  const char* value;
};

TEST(DecimalWorkNumberTest, FreeScaleTakesItsShapeFromTheText) {
  // Leading zeros are dropped but trailing decimals count, so "0012.3400" has 6 digits at scale 4.
  // Twenty integer digits keep the first 18 with status 0, whereas the fixed scale keeps the last
  // ones and reports too long. An empty text is refused here.
  const FreeCase cases[] = {
      {"0012.3400", 0, 6, 4, "123400+"},
      {" +.5", 0, 1, 1, "5+"},
      {"000", 0, 1, 0, "0+"},
      {"-0", 0, 1, 0, "0+"},
      {"00.", 0, 1, 0, "0+"},
      {"00.5", 0, 1, 1, "5+"},
      {"12345678901234567890", 0, 18, 0, "123456789012345678+"},
      {"-1234.5", 0, 5, 1, "12345-"},
      {"12a", kWorkNumberInvalid, 0, 0, ""},
      {"1.2.3", kWorkNumberInvalid, 0, 0, ""},
      {"", kWorkNumberInvalid, 0, 0, ""},
      {".", kWorkNumberInvalid, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto number = DecimalWorkNumber::parse_free(c.text);
    EXPECT_EQ(number.status(), c.status);
    // For refused texts only the status matters; the zeros in the table are not compared.
    if (c.status != 0) continue;
    EXPECT_EQ(number.digits(), c.digits);
    EXPECT_EQ(number.scale(), c.scale);
    EXPECT_EQ(shown(number), c.value);
  }
}

TEST(DecimalWorkNumberTest, AlignmentKeepsTheSignOfDigitsThatBecameZero) {
  auto source = DecimalWorkNumber::parse_fixed(3, 3, "-0.005");
  auto target = DecimalWorkNumber::parse_fixed(3, 2);
  // Parsing "-000" gives a positive zero, but a negative number whose digits are cut away in
  // alignment keeps its minus sign.
  EXPECT_EQ(shown(target.assign_aligned(source)), "000-");
  auto wide = DecimalWorkNumber::parse_fixed(6, 3, "-123.456");
  // Alignment goes by the decimal point: -123.456 becomes 123.4 in a 4,1 window and 0123.4560 in
  // an 8,4 window.
  EXPECT_EQ(shown(DecimalWorkNumber::parse_fixed(4, 1).assign_aligned(wide)), "1234-");
  EXPECT_EQ(shown(DecimalWorkNumber::parse_fixed(8, 4).assign_aligned(wide)), "01234560-");
}

TEST(DecimalWorkNumberTest, IntegersInAndOut) {
  EXPECT_EQ(DecimalWorkNumber::parse_fixed(5, 2, "-123.45").to_integer(), -123);
  // The 4,1 window holds three integer digits, so 123456 comes back as 456.
  EXPECT_EQ(DecimalWorkNumber::parse_fixed(4, 1).from_integer(123456).to_integer(), 456);
  EXPECT_EQ(shown(DecimalWorkNumber::parse_fixed(3, 0).from_integer(-1000)), "000-");
  // The range is symmetric: the lowest 32-bit integer comes back as -INT32_MAX, the same bound
  // that larger negative values reach below.
  EXPECT_EQ(DecimalWorkNumber::parse_fixed(10, 0).from_integer(INT32_MIN).to_integer(), -INT32_MAX);
  // A fraction beyond 32 bits of digits still gives its integer part.
  EXPECT_EQ(DecimalWorkNumber::parse_fixed(18, 10, "12.3456789012").to_integer(), 12);
  EXPECT_EQ(DecimalWorkNumber::parse_fixed(18, 0, "999999999999").to_integer(), INT32_MAX);
  EXPECT_EQ(DecimalWorkNumber::parse_fixed(18, 0, "-999999999999").to_integer(), -INT32_MAX);
  auto number = DecimalWorkNumber::parse_fixed(3, 0, "-42");
  // The digits come back with their leading zero and a plain last character, even though the
  // number is negative.
  EXPECT_STREQ(number.unsigned_digits(), "042");
}

}  // namespace
}  // namespace automation
