// The shift coding between JIS X 0208 and Shift-JIS, byte by byte and as
// 16-bit codes with the user-defined rows.
#include <gtest/gtest.h>

#include "platform/codesets/shift_jis.h"

namespace platform::codesets {
namespace {

// Covers all 94 x 94 codes: each must land on a valid lead and trail byte, never the gap at 0x7F,
// and convert back to itself.
TEST(ShiftJisCodingTest, RoundTripsOverEveryJisCode) {
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      uint8_t s1, s2, r1, r2;
      jis_to_sjis(static_cast<uint8_t>(j1), static_cast<uint8_t>(j2), s1, s2);
      ASSERT_TRUE((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF)) << j1 << " " << j2;
      ASSERT_TRUE(s2 >= 0x40 && s2 <= 0xFC && s2 != 0x7F);
      sjis_to_jis(s1, s2, r1, r2);
      ASSERT_EQ(r1, j1);
      ASSERT_EQ(r2, j2);
    }
  }
}

TEST(ShiftJisCodingTest, SixteenBitCodesKeepTheUserDefinedRows) {
  struct Case {
    uint16_t jis;
    // The last two are the ends of the user-defined area. For 0x0021, row 0x00 becomes 0x7F,
    // giving lead 0xB0, raised to 0xF0, and trail 0x21 + 0x1F = 0x40.
    uint16_t sjis;
  } cases[] = {{0x3021, 0x889F}, {0x7E7E, 0xEFFC}, {0x0021, 0xF040}, {0x197E, 0xFCFC}};
  for (const Case& c : cases) {
    EXPECT_EQ(jis_to_sjis(c.jis), c.sjis) << std::hex << c.jis;
    uint16_t back = 0;
    ASSERT_TRUE(sjis_to_jis(static_cast<uint8_t>(c.sjis >> 8), static_cast<uint8_t>(c.sjis), back));
    EXPECT_EQ(back, c.jis);
  }
  uint16_t jis = 0;
  // Each pair has just one bad byte: trail 0x7F here, lead 0xA0 below.
  EXPECT_FALSE(sjis_to_jis(0x81, 0x7F, jis));
  EXPECT_FALSE(sjis_to_jis(0xA0, 0x40, jis));
}

}  // namespace
}  // namespace platform::codesets
