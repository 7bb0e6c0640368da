#include "platform/gdi/log_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::gdi::ansi_face;
using platform::gdi::utf8_face;

// The ANSI code page is Shift-JIS (932) unless a test sets another.
TEST(LogFontTest, FaceNamesAreCutBetweenCharacters) {
  std::string sixteen_kana;
  for (int i = 0; i < 16; ++i) sixteen_kana += "ア";  // 2 bytes each in Shift-JIS
  EXPECT_EQ(ansi_face(sixteen_kana).size(), 30u);    // never a lead byte without its trail
  EXPECT_EQ(ansi_face("ｺﾞｼｯｸ").size(), 5u);          // half-width kana are single bytes
  EXPECT_EQ(ansi_face(std::string(40, 'A')).size(), 31u);
  EXPECT_EQ(ansi_face("\xF0\x9F\x98\x80"), "");       // no ANSI form
  EXPECT_EQ(utf8_face("\x83\x41"), "ア");
  EXPECT_EQ(utf8_face("\x81"), "");                   // a lead byte alone is not valid
}

TEST(LogFontTest, RecordsAndDescriptionsCarryEveryField) {
  platform::gdi::Font::Description d;
  d.height = -24;
  d.width = 11;
  d.escapement = 900;
  d.orientation = 900;
  d.weight = 700;
  d.italic = true;
  d.underline = true;
  d.strike_out = true;
  d.char_set = 128;
  d.out_precision = 3;
  d.clip_precision = 2;
  d.quality = 1;
  d.pitch_and_family = 0x31;
  d.face = "@ＭＳ ゴシック";
  const platform::gdi::LogFont record = platform::gdi::log_font_of(d);
  EXPECT_STREQ(record.face_name, "@\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
  const platform::gdi::Font::Description back = platform::gdi::description_of(record);
  EXPECT_EQ(back.height, -24);
  EXPECT_EQ(back.width, 11);
  EXPECT_EQ(back.escapement, 900);
  EXPECT_EQ(back.orientation, 900);
  EXPECT_EQ(back.weight, 700);
  EXPECT_TRUE(back.italic && back.underline && back.strike_out);
  EXPECT_EQ(back.char_set, 128);
  EXPECT_EQ(back.out_precision, 3);
  EXPECT_EQ(back.clip_precision, 2);
  EXPECT_EQ(back.quality, 1);
  EXPECT_EQ(back.pitch_and_family, 0x31);
  EXPECT_EQ(back.face, d.face);
}

}  // namespace
