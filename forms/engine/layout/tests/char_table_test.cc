// The character control table of a field's text: entries by character
// type, characters cut off at the end, the metrics of both width classes
// and the device-dot correction by resolution.
#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharCtlTbl;
using formengine::CharField;

using LayoutTable = LayoutSession;

TEST_F(LayoutTable, EntriesByCharacterType) {
  CharField f = field(0, 0, 0);
  // Kanji, a half-width A, a blank, the full-width space, an escape of
  // kind 2 and one of kind 7 (taken as kind 1) whose bytes 3 and 4 are the
  // full-width space.
  const std::string text = kKan + "A " + kWideSpace + std::string("\xFF\x02\x21\x21", 4) + "\xFF\x07" + kWideSpace;
  CharCtlTbl* table = build(f, text);
  ASSERT_NE(table, nullptr) << status();
  ASSERT_EQ(table->char_count, 6u);
  struct Expected {
    uint8_t len, wide, cls, ext_kind;
    uint32_t advance;
  };
  const Expected expected[] = {{2, 1, 0, 0, 1050}, {1, 0, 0, 0, 525}, {1, 0, formengine::kCharBlank, 0, 525},
                               {2, 1, formengine::kCharBlank, 0, 1050}, {4, 1, 0, 2, 1050},
                               {4, 1, formengine::kCharBlank, 1, 1050}};
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto& e = table->entries[i];
    EXPECT_EQ(e.len, expected[i].len);
    EXPECT_EQ(e.wide, expected[i].wide);
    EXPECT_EQ(e.cls, expected[i].cls);
    EXPECT_EQ(e.ext_kind, expected[i].ext_kind);
    EXPECT_EQ(e.advance, expected[i].advance);
    EXPECT_GT(e.glyph_w, 0u) << "the device's glyph width";
  }
  EXPECT_EQ(table->run_count, 6u);
  EXPECT_EQ(ditbl()->char_capacity >= 6, true);
  // A proportional field advances by glyph widths.
  f.proportional = 1;
  table = build(f, kKan + "A");
  EXPECT_EQ(table->entries[0].advance, 0u);
  EXPECT_EQ(table->entries[1].advance, 0u);
}

TEST_F(LayoutTable, CharactersCutOffAtTheEndEndTheTable) {
  struct Case {
    const char* name;
    uint8_t code_set;
    std::string text;
    uint32_t count;
  };
  const Case cases[] = {
      {"lead byte", 0, kKan + "A\x8A", 2},
      {"four-byte escape", 0, kKan + std::string("\xFF\x02\x21", 3), 1},
      {"eight-byte escape", 0, "A" + std::string("\xFF\x24\x21\x21\x00\x00\x21", 7), 1},
      {"nothing", 0, "", 0},
      {"odd UCS-2 length", 6, std::string("\x00\x41\x6F\x22\x00", 5), 2},
      {"a high surrogate cut off", 6, std::string("\x00\x41\xD8\x00", 4), 2},
      {"a lone low surrogate", 7, std::string("\x00\xDC\x41\x00", 4), 2},
      {"an extended Unicode escape", 10, std::string("A\xFF\x21\x22", 4), 1},
      // Not cut off: UCS-2 units whose bytes would read as lead bytes of the
      // system code are all there.
      {"UCS-2 counted by its units", 7, std::string("\x03\xFF\x03\xFF\x42\x81\x8A\x30", 8), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharField f = field(0, 0, 0);
    f.code_set = c.code_set;
    // The text sits at the end of its own block, so that a read past it
    // is the sanitizer's to see.
    std::vector<uint8_t> exact(c.text.begin(), c.text.end());
    CharCtlTbl* table = formengine::zqfchr001_setcharctltbl(ctx(), ditbl(), &f, exact.data(),
                                                            static_cast<uint32_t>(exact.size()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->char_count, c.count);
  }
}

// A text of the system code set is counted as it is typed: the table has
// the characters, and the narrow and wide ones, the platform's count gives,
// each entry as long as its character's type says.
TEST_F(LayoutTable, TheTableCountsAsThePlatformCounts) {
  const std::string pair = std::string("\xFF\x24\x3D\xD8\xFF\x24\x00\xDC", 8);
  const std::string texts[] = {
      kKan + "A " + kWideSpace,
      std::string("\xFF\x02\x21\x21", 4) + "\xFF\x07" + kWideSpace + "B",
      "A" + pair + kKan,
      "A" + pair.substr(0, 7),
      kKan + "\x8A",
      std::string("\xFF\x24\x21", 3),
      std::string("\xFF", 1),
      std::string("\xFF\x34\x41\x00Z", 5),
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    CharField f = field(0, 0, 0);
    std::vector<uint8_t> exact(text.begin(), text.end());
    CharCtlTbl* table =
        formengine::zqfchr001_setcharctltbl(ctx(), ditbl(), &f, exact.data(), static_cast<uint32_t>(exact.size()));
    ASSERT_NE(table, nullptr);
    std::string padded = text + std::string(8, '\0');
    int32_t narrow = -1, wide = -1;
    const int32_t count =
        ExZqStrCharCount(ditbl()->module, padded.data(), static_cast<int32_t>(text.size()), &narrow, &wide);
    EXPECT_EQ(table->char_count, static_cast<uint32_t>(count));
    EXPECT_EQ(table->sb_count, static_cast<uint32_t>(narrow));
    EXPECT_EQ(table->db_count, static_cast<uint32_t>(wide));
    size_t at = 0;
    for (uint32_t i = 0; i < table->char_count; ++i) {
      const uint8_t type = ExZqStrCharType(ditbl()->module, padded.data() + at, 0, nullptr, 0);
      const size_t length = type == 0x64 || type == 0x74 ? 8 : type & 0x0F;
      EXPECT_EQ(table->entries[i].len, std::min<size_t>(length, 4)) << i;
      at += length;
    }
  }
}

TEST_F(LayoutTable, MetricsOfBothClasses) {
  struct Case {
    const char* name;
    uint8_t ank_style, kanji_style, factor_on;
    uint8_t scale_h, scale_v;
    uint32_t ank_w, ank_pitch, ank_h, kanji_w, kanji_pitch, kanji_h;
  };
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, 0, 525, 525, 1050, 1050, 1050, 1050},
      {"double width and height", 0x30, 0x30, 0, 0, 0, 1050, 1050, 2100, 2100, 2100, 2100},
      {"half width (PDF halves pitch only here)", 0x01, 0x01, 0, 0, 0, 262, 262, 1050, 525, 525, 1050},
      {"subscript halves height too", 0x02, 0x02, 0, 0, 0, 262, 262, 525, 525, 525, 525},
      {"scales 50 and 200", 0, 0, 0, 50, 200, 262, 525, 2100, 525, 1050, 2100},
      {"enlargement 3 by 2 drops the double styles", 0x30, 0x30, 1, 0, 0, 1575, 1575, 2100, 3150, 3150, 2100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharField f = field(0, 0, 0);
    f.ank_style = c.ank_style;
    f.kanji_style = c.kanji_style;
    f.ank_factor_on = f.kanji_factor_on = c.factor_on;
    f.ank_factor_w = f.kanji_factor_w = 3;
    f.ank_factor_h = f.kanji_factor_h = 2;
    f.scale_h = c.scale_h;
    f.scale_v = c.scale_v;
    CharCtlTbl table{};
    formengine::set_metrics(ditbl(), f, &table);
    EXPECT_EQ(table.ank_glyph_w, c.ank_w);
    EXPECT_EQ(table.ank_pitch, c.ank_pitch);
    EXPECT_EQ(table.ank_height, c.ank_h);
    EXPECT_EQ(table.kanji_glyph_w, c.kanji_w);
    EXPECT_EQ(table.kanji_pitch, c.kanji_pitch);
    EXPECT_EQ(table.kanji_height, c.kanji_h);
  }
}

TEST_F(LayoutTable, DeviceDotCorrectionByResolution) {
  // d is one device dot when two half-width cells of round(x / 2) dots are
  // wider than one full-width cell of round(x) dots, x = r s / 720.
  struct Case {
    uint16_t resolution;
    uint32_t size;
    uint32_t d;
  };
  const Case cases[] = {{203, 90, 35}, {300, 90, 0}, {600, 90, 12}, {203, 105, 0}, {300, 105, 0},
                        {600, 105, 0}, {300, 75, 24}, {600, 75, 0}};
  ditbl()->device.dot_correction = 0;   // stream devices open with it off
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.resolution) + " dpi, size " + std::to_string(c.size));
    CharField f = field(0, 0, 0);
    f.kanji_size = c.size;
    ditbl()->prinf->x_resolution = c.resolution;
    ditbl()->prinf->y_resolution = 100;
    CharCtlTbl table{};
    EXPECT_EQ(formengine::dot_correction(ditbl(), f, table), c.d);
    f.rotation = 1;   // turned fields take the vertical resolution
    EXPECT_EQ(formengine::dot_correction(ditbl(), f, table), 0u);
    f.rotation = 0;
    ditbl()->device.dot_correction = 2;
    EXPECT_EQ(formengine::dot_correction(ditbl(), f, table), 0u);
    ditbl()->device.dot_correction = 0;
  }
}

}  // namespace
