// FU0XCONV: the number and hexadecimal rules of command arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/tools/filetools.h"

namespace {

// Kind 2 reads hexadecimal, 3 signed decimal and 4 unsigned decimal; kind 5 is refused. The value
// is compared only when the result is 0.
struct NumberCase {
  int32_t kind;
  std::string text;
  int32_t length;  // -1: the whole text
  int32_t result;
  // Signed results are held as their bit pattern: -2147483648 is 0x80000000.
  uint32_t value;
};

// Digits are limited as well as values: eleven digits fail even when they only spell 1.
// 18446744073709551617 is 2^64 + 1 and would wrap to 1 in 64 bits, so it shows that overflow is
// caught. A plus sign is accepted for kind 3 but not for kind 4.
TEST(NumberText, DecimalAndHexadecimalValues) {
  const NumberCase cases[] = {
      {3, "-2147483648", -1, 0, 0x80000000u},
      {3, "2147483648", -1, -1, 0},
      {3, "2147483647", -1, 0, 2147483647u},
      {3, "+12", -1, 0, 12},
      {3, "2147483647XYZ", 10, 0, 2147483647u},
      {3, "-", -1, -1, 0},
      {3, "12a", -1, -1, 0},
      {3, "00000000001", -1, -1, 0},  // eleven digits
      {3, "99999999999", -1, -1, 0},
      {3, "-2147483649", -1, -1, 0},
      {4, "4294967295", -1, 0, 4294967295u},
      {4, "4294967296", -1, -1, 0},
      {4, "+1", -1, -1, 0},
      {4, "18446744073709551617", -1, -1, 0},
      {2, "7fFfFfFf", -1, 0, 0x7FFFFFFFu},
      {2, "123456789", -1, -1, 0},
      {2, "G", -1, -1, 0},
      {3, "", -1, -1, 0},
      {5, "1", -1, -1, 0},
  };
  for (const NumberCase& c : cases) {
    uint32_t value = 0;
    int32_t length = c.length < 0 ? static_cast<int32_t>(c.text.size()) : c.length;
    EXPECT_EQ(FU0XCONV(nullptr, c.kind, c.text.c_str(), length, &value), c.result) << c.kind << " " << c.text;
    if (c.result == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // Without an output the value is checked only.
  EXPECT_EQ(FU0XCONV(nullptr, 3, "42", 2, nullptr), 0);
  EXPECT_EQ(FU0XCONV(nullptr, 3, nullptr, 2, nullptr), -1);
}

// Kind 0 turns digits into bytes and kind 1 does the reverse. An odd count is read as if a zero
// stood in front: ABC gives 0A BC.
TEST(NumberText, HexadecimalBytesBothWays) {
  uint8_t bytes[4] = {};
  ASSERT_EQ(FU0XCONV(nullptr, 0, "ABC", 3, bytes), 0);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xBC);
  ASSERT_EQ(FU0XCONV(nullptr, 0, "00fF", 4, bytes), 0);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(FU0XCONV(nullptr, 0, "0G", 2, bytes), -1);
  EXPECT_EQ(FU0XCONV(nullptr, 0, "", 0, bytes), -1);
  // Here an output is required, unlike the number kinds, which only check the value without one.
  EXPECT_EQ(FU0XCONV(nullptr, 0, "12", 2, nullptr), -1);

  char text[8] = {};
  // Bytes above 0x7F are negative where char is signed; they must still give two digits each.
  const char source[] = {'\x01', '\xAB', '\xFF'};
  ASSERT_EQ(FU0XCONV(nullptr, 1, source, 3, text), 0);
  EXPECT_EQ(std::string(text, 6), "01ABFF");
  EXPECT_EQ(text[6], '\0');  // no terminator written
}

}  // namespace
