// Overlay text as printer commands: the size codes and scales of each
// height, texts left out, the per-character commands and positions, the
// half-size steps, the lift at 400 dots per inch, the JIS codes against
// glibc's iconv and the conversion flags handed back in prtinfResult.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "forms/overlay/tests/command_rig.h"

namespace {

using command_rig::CommandRig;
using namespace overlay_elements;
using Lines = std::vector<std::string>;

// YMK text in the shift form: the shift byte, then the two-byte codes.
Bytes ymk_text(std::initializer_list<uint16_t> codes) {
  Bytes b{0x28};
  for (uint16_t c : codes) b.insert(b.end(), {uint8_t(c >> 8), uint8_t(c)});
  return b;
}
const Bytes kTwo = ymk_text({0xB0A1, 0xB0A2});

Lines convert(const Bytes& picture, int form = 0, CommandRig* with = nullptr) {
  CommandRig own;
  CommandRig& rig = with ? *with : own;
  EXPECT_EQ(rig.loaded, 0);
  EXPECT_EQ(rig.convert(overlay_of(form, picture)), 0);
  return rig.listed();
}
// The commands of the i-th character (0-based): scale, position, font, code.
Lines character(const Lines& listed, size_t i) {
  size_t at = 3 + 4 * i;
  if (at + 4 > listed.size()) return {};
  return Lines(listed.begin() + long(at), listed.begin() + long(at + 4));
}

TEST(CommandText, TwoCharactersOfHeight160) {
  CommandRig rig;
  EXPECT_EQ(convert(cat({char_height(160), text(600, 1200, kTwo)}), 0, &rig),
            (Lines{"JIS", "FS & 120 120", "FS K", "FS ' 100 100", "FS \" 100 164", "FS ( a p", "C 3021",
                   "FS ' 100 100", "FS \" 140 164", "FS ( a p", "C 3022"}));
  // The bytes up to the first character's code: every digit but a
  // number's last lowered by 0x10, the last raised by 0x30 or 0x40.
  const std::string first = "\x1b$B"
                            "\x1c&\x21\x22\x60\x21\x22\x70"
                            "\x1cK"
                            "\x1c'\x21\x20\x60\x21\x20\x70"
                            "\x1c\"\x21\x20\x60\x21\x26\x74"
                            "\x1c(ap"
                            "\x30\x21";
  EXPECT_EQ(rig.bytes().substr(0, first.size()), first);
}

// Size code and scales by height, expansion and edition; a text the
// commands cannot express gives no bytes and the next element follows.
TEST(CommandText, SizesAndScales) {
  struct Case {
    int height, expansion, form;
    const char* size;   // null: the text is left out
    const char* scale;
  };
  const Case cases[] = {
      {160, 100, 0, "FS & 120 120", "FS ' 100 100"}, {48, 100, 0, "FS & 70 70", "FS ' 50 50"},
      {320, 100, 0, "FS & 120 120", "FS ' 200 200"}, {480, 100, 0, nullptr, nullptr},
      {144, 200, 0, "FS & 105 105", "FS ' 100 200"}, {120, 50, 0, "FS & 90 90", "FS ' 100 50"},
      {96, 100, 0, "FS & 70 70", "FS ' 100 100"},    {64, 100, 0, "FS & 90 90", "FS ' 50 50"},
      {64, 200, 0, "FS & 90 90", "FS ' 50 100"},     {128, 100, 0, "FS & 90 90", "FS ' 100 100"},
      {64, 50, 0, nullptr, nullptr},                 {60, 100, 0, "FS & 90 90", "FS ' 50 50"},
      {72, 100, 0, "FS & 105 105", "FS ' 50 50"},    {80, 200, 0, nullptr, nullptr},
      {32, 100, 0, nullptr, nullptr},                {100, 100, 0, nullptr, nullptr},
      {239, 100, 0, "FS & 120 120", "FS ' 100 100"}, {160, 100, 1, "FS & 120 120", "FS ' 100 100"},
      {239, 100, 1, "FS & 120 120", "FS ' 100 100"}, {69, 100, 1, "FS & 70 70", "FS ' 50 50"},
      {119, 100, 1, "FS & 120 120", "FS ' 50 50"},   {160, 75, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " at " + std::to_string(c.expansion) + "%, edition " +
                 std::to_string(c.form));
    Lines listed = convert(cat({char_height(c.height), expansion(uint32_t(c.expansion) * 65536 / 100),
                                text(600, 1200, kTwo), rect(0, 0, 60, 60)}),
                           c.form);
    if (c.size == nullptr) {
      EXPECT_EQ(listed, Lines{"Q z 0 0 1 1 11 11"});
      continue;
    }
    ASSERT_EQ(listed.size(), 3u + 8 + 1);
    EXPECT_EQ(listed[1], c.size);
    EXPECT_EQ(listed[3], c.scale);
    EXPECT_EQ(listed[7], c.scale) << "repeated for every character";
  }
}

TEST(CommandText, DirectionsAndCharacters) {
  // Directions 1 and 3 are left out; 2 is written FS J.
  for (Bytes o : {orientation(0, -1, -1, 0), orientation(1, 0, 0, -1)}) {
    EXPECT_EQ(convert(cat({char_height(160), o, text(600, 1200, kTwo), rect(0, 0, 60, 60)})),
              Lines{"Q z 0 0 1 1 11 11"});
  }
  Lines vertical = convert(cat({char_height(160), orientation(-1, 0, 0, 1), text(600, 1200, kTwo)}));
  ASSERT_GE(vertical.size(), 3u);
  EXPECT_EQ(vertical[2], "FS J");
  // Three characters, three sets of commands; a font of class 0 is "p".
  Lines three = convert(cat({char_height(160), text(600, 1200, ymk_text({0xB0A1, 0xB0A2, 0xB0A3}))}));
  ASSERT_EQ(three.size(), 3u + 12);
  EXPECT_EQ(character(three, 2), (Lines{"FS ' 100 100", "FS \" 180 164", "FS ( a p", "C 3023"}));
}

// Half-size characters step by half the pitch of two: an advance of 12
// dots with 23 for two makes every second step 11.
TEST(CommandText, HalfSizeSteps) {
  Lines listed = convert(cat({char_height(69), text(600, 1200, ymk_text({0xB0A1, 0xB0A2, 0xB0A3, 0xB0A4}))}), 1);
  const char* positions[] = {"FS \" 100 189", "FS \" 112 189", "FS \" 123 189", "FS \" 135 189"};
  for (size_t i = 0; i < 4; ++i) {
    Lines c = character(listed, i);
    ASSERT_EQ(c.size(), 4u) << i;
    EXPECT_EQ(c[1], positions[i]) << i;
  }
  // Height 48 of edition 0: 12 and 24, no step.
  Lines even = convert(cat({char_height(48), text(600, 1200, kTwo)}));
  EXPECT_EQ(character(even, 1).at(1), "FS \" 112 189");
}

// At 400 dots per inch the ascent table moves the baseline and the lift
// raises the text.
TEST(CommandText, LiftAt400) {
  CommandRig rig;
  rig.handle.flags = 0x08;
  rig.handle.resolution = 400;
  Lines listed = convert(cat({char_height(160), text(600, 1200, kTwo)}), 0, &rig);
  EXPECT_EQ(character(listed, 0).at(1), "FS \" 165 270");
  EXPECT_EQ(character(listed, 1).at(1), "FS \" 232 270");
  // A text at the top: its baseline above the sheet is written at 0, the
  // single byte 0x70 as the second of the pair.
  CommandRig top;
  top.handle.flags = 0x08;
  top.handle.resolution = 400;
  EXPECT_EQ(character(convert(cat({char_height(160), text(600, 0, kTwo)}), 0, &top), 0).at(1), "FS \" 165 0");
  EXPECT_NE(top.bytes().find("\x1c\"\x21\x26\x65\x70"), std::string::npos);
}

// The JIS code of glibc's EUC-JP to ISO-2022-JP conversion, or 0.
uint16_t glibc_jis(uint16_t euc) {
  iconv_t cd = iconv_open("ISO-2022-JP", "EUC-JP");
  char in[2] = {char(euc >> 8), char(euc)}, out[16] = {};
  char *ip = in, *op = out;
  size_t il = 2, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == size_t(-1) || op - out < 5 || out[0] != 0x1B) return 0;
  return uint16_t(uint8_t(out[3]) << 8 | uint8_t(out[4]));
}

// On the rows where YMK codes are the JIS codes with the high bits set, as
// EUC-JP's are (the kana and the kanji rows without the characters YMK
// keeps in their older places), every code written is the one glibc gives.
TEST(CommandText, JisCodesAgreeWithGlibc) {
  std::vector<uint16_t> codes;
  struct Row {
    uint16_t row, last;
  };
  for (Row r : {Row{0xA4, 0xF3}, Row{0xA5, 0xF6}, Row{0xB1, 0xFE}, Row{0xB5, 0xFE}, Row{0xB6, 0xFE}, Row{0xB8, 0xFE},
                Row{0xBA, 0xFE}, Row{0xBB, 0xFE}, Row{0xBD, 0xFE}, Row{0xBE, 0xFE}}) {
    for (uint16_t cell = 0xA1; cell <= r.last; ++cell) codes.push_back(uint16_t(r.row << 8 | cell));
  }
  for (size_t start = 0; start < codes.size(); start += 500) {
    Bytes characters{0x28};
    size_t end = std::min(codes.size(), start + 500);
    for (size_t i = start; i < end; ++i) characters.insert(characters.end(), {uint8_t(codes[i] >> 8), uint8_t(codes[i])});
    Lines listed = convert(cat({char_height(160), text(600, 1200, characters)}));
    ASSERT_EQ(listed.size(), 3 + 4 * (end - start));
    for (size_t i = start; i < end; ++i) {
      uint16_t expected = glibc_jis(codes[i]);
      ASSERT_NE(expected, 0) << std::hex << codes[i];
      char hex[8];
      snprintf(hex, sizeof hex, "C %04x", expected);
      EXPECT_EQ(character(listed, i - start).at(3), hex) << std::hex << codes[i];
    }
  }
}

// The conversion flags: the library the mode names is missing (bit 0, the
// built-in table used), mode 3 (bit 1), wide output turned off (bit 4),
// each as the handle's conversion settings pass them on.
TEST(CommandText, ConversionFlagsInPrtinfResult) {
  struct Case {
    uint8_t iconvflg, outcharcode;
    bool text;
    uint8_t prtinf;
  };
  const Case cases[] = {
      {0, 0, true, 0x00}, {1, 0, true, 0x01}, {4, 0, true, 0x02}, {3, 0, true, 0x00},
      {0, 1, true, 0x10}, {0, 1, false, 0x00}, {1, 1, true, 0x11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iconvflg) + " " + std::to_string(c.outcharcode));
    CommandRig rig;
    rig.handle.iconvflg = c.iconvflg;
    rig.handle.outcharcode = c.outcharcode;
    rig.handle.prtinfResult = 0xEE;
    Lines listed = convert(c.text ? cat({char_height(160), text(600, 1200, kTwo)}) : rect(0, 0, 60, 60), 0, &rig);
    EXPECT_EQ(rig.handle.prtinfResult, c.prtinf);
    if (c.text) {
      EXPECT_EQ(character(listed, 1).at(3), "C 3022") << "converted all the same";
    }
  }
}

}  // namespace
