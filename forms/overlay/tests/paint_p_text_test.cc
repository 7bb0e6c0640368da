// P-form text: the layout of an element (size steps, magnification, half
// size, the advance's slant, elements that draw nothing) called directly,
// and YMK text of a form-0 body drawn through the pass on PDF pages read
// back with pdftotext -bbox-layout, converted by the form definitions'
// converters or by the character-information library, with the
// print-information bits read back through prtinfResult.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "forms/overlay/paint/p_text.h"
#include "forms/overlay/tests/paint_fixture.h"
#include "forms/overlay/tests/pdf_text_boxes.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"

namespace {

using namespace paint_fixture;
using pdf_text_boxes::Box;
using pdf_text_boxes::words_of;
using testing_support::command_output;

OverlayTextElement p_element(uint16_t height, uint16_t expansion = 100, uint8_t direction = 0, uint8_t path = 0,
                             uint16_t slant = 90) {
  OverlayTextElement e{};
  e.heightValue = height;
  e.expansion = expansion;
  e.direction = direction;
  e.textPath = path;
  e.slantAngle = slant;
  e.charCount = 4;
  e.byteLength = 4;
  return e;
}

TEST(PFormText, SizeStepsAndScales) {
  struct Case {
    const char* name;
    OverlayTextElement e;
    int form;
    uint8_t options;
    int base, magnification, font_size, height_scale, width_scale;
  } cases[] = {
      {"320 in form 0: step 160, magnification 2", p_element(320), 0, 0, 160, 2, 120, 200, 200},
      {"100 matches no step", p_element(100), 0, 0, 100, 1, 75, 100, 100},
      {"form 1, 69 at 100%: half size, font size 70", p_element(69), 1, 0, 69, 1, 70, 50, 50},
      {"form 1, 69 at 120%: no half size", p_element(69, 120), 1, 0, 69, 1, 70, 100, 120},
      {"form 1 with the large half sizes, 104", p_element(104), 1, 0x40, 104, 1, 105, 50, 50},
      {"form 1 with the large half sizes, 178: step 89 twice", p_element(178), 1, 0x40, 89, 2, 45, 200, 200},
      {"form 1, 239", p_element(239), 1, 0, 239, 1, 120, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backdrop::paint::PTextLayout l = backdrop::paint::layout_p_text(c.e, 1000, 1000, c.form, c.options, 10);
    EXPECT_TRUE(l.drawn);
    EXPECT_EQ(l.baseSize, c.base);
    EXPECT_EQ(l.magnification, c.magnification);
    EXPECT_EQ(l.fontSize, c.font_size);
    EXPECT_EQ(l.heightScale, c.height_scale);
    EXPECT_EQ(l.widthScale, c.width_scale);
  }
}

TEST(PFormText, AdvancesAndElementsThatDrawNothing) {
  using backdrop::paint::layout_p_text;
  // Form 0, height 160: the pitch is 1.5 x the height.
  backdrop::paint::PTextLayout right = layout_p_text(p_element(160), 1000, 1000, 0, 0, 10);
  EXPECT_EQ(right.ux, 240);
  EXPECT_EQ(right.uy, 0);
  // A left path starts where the last character goes: one pitch on.
  backdrop::paint::PTextLayout left = layout_p_text(p_element(160, 100, 0, 1), 1000, 1000, 0, 0, 10);
  EXPECT_EQ(left.ux, -240);
  EXPECT_EQ(left.x, 1240);
  // Upright, the upward path has no component across it; slanted by 45
  // degrees it has.
  backdrop::paint::PTextLayout up = layout_p_text(p_element(160, 100, 0, 2), 1000, 1000, 0, 0, 10);
  EXPECT_EQ(up.ux, 0);
  backdrop::paint::PTextLayout slanted = layout_p_text(p_element(160, 100, 0, 2, 45), 1000, 1000, 0, 0, 10);
  EXPECT_NE(slanted.ux, 0);
  // Nothing to draw: a direction above 3, an expansion leaving no width.
  EXPECT_FALSE(layout_p_text(p_element(160, 100, 4), 0, 0, 0, 0, 10).drawn);
  EXPECT_FALSE(layout_p_text(p_element(160, 0), 0, 0, 0, 0, 10).drawn);
  EXPECT_TRUE(layout_p_text(p_element(160, 0, 0, 2), 0, 0, 0, 0, 10).drawn);
}

Bytes ymk(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

struct PPage {
  std::map<std::string, Box> lines;
  int32_t result;
  uint8_t prtinf;
};

PPage draw_p_text(const Bytes& picture, uint8_t ymkconvflg = 0, uint8_t iconvflg = 0, uint8_t outcharcode = 0) {
  testing_support::TempDir dir;
  std::string pdf = dir.file("p.pdf");
  PassRig rig(4);
  rig.handle.ymkconvflg = ymkconvflg;
  rig.handle.iconvflg = iconvflg;
  rig.handle.outcharcode = outcharcode;
  rig.handle.substituteDouble[0] = 0x81;
  rig.handle.substituteDouble[1] = 0x96;
  EXPECT_EQ(rig.read(overlay_of(0, picture)), 0);
  PPage page;
  page.result = rig.draw_on_pdf(pdf, 2400);
  page.prtinf = rig.handle.prtinfResult;
  page.lines = words_of(pdf);
  return page;
}

// Text of YMK characters through the form definitions' converters: it
// starts at its position, and the height of 320 (step 160, magnification
// 2) draws a font twice as high as 160 does.
TEST(PFormText, YmkTextOnAPdfPage) {
  if (command_output("command -v pdftotext").empty()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  PPage page = draw_p_text(cat({char_height(160), text(1440, 1440, ymk({0xA4, 0xA2, 0xA4, 0xA4})),
                                char_height(320), text(1440, 2880, ymk({0xA4, 0xA6}))}));
  ASSERT_EQ(page.result, 0);
  std::string found;
  for (const auto& [t, b] : page.lines) found += "[" + t + " " + std::to_string(int(b.x_min)) + "," + std::to_string(int(b.y_min)) + "-" + std::to_string(int(b.y_max)) + "] ";
  ASSERT_TRUE(page.lines.count("\xE3\x81\x82\xE3\x81\x84")) << found;
  ASSERT_TRUE(page.lines.count("\xE3\x81\x86")) << found;
  const Box& small = page.lines["\xE3\x81\x82\xE3\x81\x84"];
  const Box& large = page.lines["\xE3\x81\x86"];
  EXPECT_NEAR(small.x_min, 1441, 40) << found;
  EXPECT_NEAR(large.x_min, 1441, 40) << found;
  EXPECT_NEAR((large.y_max - large.y_min) / (small.y_max - small.y_min), 2.0, 0.2) << found;
}

// The character-information library's answers: 0 (its display bytes), 0xFF02
// (the two-byte substitute) and failure (bit 0, the converters take over);
// the converters in mode 3 without an open code-set converter: bit 0x02.
TEST(PFormText, CharacterInformationAndPrintBits) {
  if (command_output("command -v pdftotext").empty()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  struct Case {
    const char* name;
    Bytes characters;
    uint8_t ymkconvflg, iconvflg;
    std::string drawn;
    uint8_t prtinf;
    int32_t result = 0;
  } cases[] = {
      {"converted by the library", ymk({0xA4, 0xA2}), 2, 0, "\xE3\x81\x82", 0},
      // Its special font is not installed here: the element cannot be drawn.
      {"a special plane without its font", ymk({0x81, 0xA1}), 2, 0, "", 0, -1},
      {"0xFF02: the substitute", ymk({0x84, 0xA1}), 2, 0, "\xEF\xBC\x8A", 0},
      {"failure: the converters, bit 0", ymk({0xA2, 0xA0, 0xA4, 0xA2}), 2, 0, "", 0x01},
      {"mode 3 without its converter: bit 0x02", ymk({0xA4, 0xA2}), 0, 4, "\xE3\x81\x82", 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode 3 finds no code-set converter: the converters' library is kept
    // from loading.
    testing_support::ScopedEnv env("COBPLAT_FAULT", c.iconvflg == 4 ? "library_load:libformiconv.so" : nullptr);
    PPage page = draw_p_text(cat({char_height(160), text(1440, 1440, c.characters)}), c.ymkconvflg, c.iconvflg);
    ASSERT_EQ(page.result, c.result);
    std::string drawn;
    for (const auto& [t, b] : page.lines) drawn += t;
    if (!c.drawn.empty()) {
      EXPECT_EQ(drawn, c.drawn);
    }
    EXPECT_EQ(page.prtinf & c.prtinf, c.prtinf) << int(page.prtinf);
    if (c.prtinf == 0) {
      EXPECT_EQ(page.prtinf, 0);
    }
  }
}

// What the pass tells the caller when the library or wide output cannot
// be had: a missing charinfolib (bit 0, the converters draw), wide output
// off the NT platform, and wide output whose converter library is missing
// (bit 0x10 both times, the text written narrow).
TEST(PFormText, LibraryAndWideOutputGivenUp) {
  if (command_output("command -v pdftotext").empty()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  struct Case {
    const char* name;
    const char* variable;
    const char* value;
    uint8_t ymkconvflg, outcharcode, prtinf;
  } cases[] = {
      {"no charinfolib", "COBPLAT_FAULT", "library_load:libcharinfolib.so", 2, 0, 0x01},
      {"wide output off the NT platform", "COBPLAT_OS_VERSION", "9x:4.10.2222", 0, 1, 0x10},
      {"wide output without its converter", "COBPLAT_FAULT", "library_load:libformiconv.so", 0, 1, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedEnv env(c.variable, c.value);
    PPage page = draw_p_text(cat({char_height(160), text(1440, 1440, ymk({0xA4, 0xA2}))}), c.ymkconvflg, 0,
                             c.outcharcode);
    ASSERT_EQ(page.result, 0);
    std::string drawn;
    for (const auto& [t, b] : page.lines) drawn += t;
    EXPECT_EQ(drawn, "\xE3\x81\x82");
    EXPECT_EQ(page.prtinf, c.prtinf);
  }
}

}  // namespace
