/*
 * Holds the check character routines to results that can be worked out by hand, and to their
 * failure values.
 */
#include "forms/barcode/frame/check_characters.h"

#include <gtest/gtest.h>

#include <cstring>

#include "forms/barcode/linear/wide_narrow.h"

namespace barsymbols {
namespace {

TEST(CheckCharacters, Mod10Weight3) {
  // 12345 is weighted 3, 1, 3, 1, 3 from the right: 15 + 4 + 9 + 2 + 3 = 33, and 7 more make 40.
  struct Case { const char* digits; char want; } cases[] = {
      {"400638133393", '1'}, {"5", '5'}, {"1234567890123", '1'}, {"12345", '7'},
      {"01234", '8'}, {"0", '0'}};
  for (const auto& c : cases)
    EXPECT_EQ(CheckMod10W3(c.digits, int32_t(strlen(c.digits))), c.want) << c.digits;
  EXPECT_EQ(CheckMod10W3("12\0" "4", 4), 0);  // a NUL among the digits
}

TEST(CheckCharacters, Mod16AndMod43) {
  char out = 0;
  EXPECT_EQ(CheckMod16("A123B", 5, kNw7Table, &out), 1);
  // A counts 16 and B 17: 16 + 1 + 2 + 3 + 17 = 39, and 9 more make 48.
  EXPECT_EQ(out, '9');
  EXPECT_EQ(CheckMod16("a123b", 5, kNw7Table, &out), 1);  // lower case read as upper
  EXPECT_EQ(out, '9');
  EXPECT_EQ(CheckMod16("A1E", 3, kNw7Table, &out), 0);
  EXPECT_EQ(CheckMod43("ABC", 3, kCode39Table, &out), 1);
  EXPECT_EQ(out, 'X');
  EXPECT_EQ(CheckMod43("*ABC*", 5, kCode39Table, &out), 1);
  EXPECT_EQ(out, 'X');
  EXPECT_EQ(CheckMod43("AB!", 3, kCode39Table, &out), 0);
}

TEST(CheckCharacters, Mod103) {
  const uint8_t abc[] = {104, 33, 34, 35};
  // 104 + 33 + 2 * 34 + 3 * 35 = 310, which is 3 * 103 + 1.
  EXPECT_EQ(CheckMod103(abc, 4), 1);
  const uint8_t set_c[] = {105, 12, 34, 56};
  EXPECT_EQ(CheckMod103(set_c, 4), (2 + 12 + 68 + 168) % 103);
}

}  // namespace
}  // namespace barsymbols
