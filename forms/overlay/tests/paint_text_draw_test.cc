// Plain text of the G form through the draw pass on a PDF page, read back
// with pdftotext -bbox-layout (points x 20 = overlay units): the start of
// each alignment, centring wider than its room, and the text line; the
// helpers of the text routines called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>

#include "forms/overlay/paint/text_draw.h"
#include "forms/overlay/tests/paint_fixture.h"
#include "forms/overlay/tests/pdf_text_boxes.h"
#include "testing/local_processes.h"

namespace {

using namespace paint_fixture;
using testing_support::command_output;
using pdf_text_boxes::Box;
using pdf_text_boxes::words_of;

Bytes ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(TextDraw, AlignmentsOnAPdfPage) {
  if (command_output("command -v pdftotext").empty()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  Bytes picture = cat({
      char_height(240), text(1440, 1440, ascii("START")),
      alignment(2, 1), text_extent(1440, 2880, 4320, 2880), text(1440, 2880, ascii("CENTRE")),
      alignment(5, 1), text_extent(1440, 4320, 4320, 4320), text(1440, 4320, ascii("END")),
      alignment(2, 1), text_extent(1440, 5760, 1540, 5760), text(1440, 5760, ascii("MUCHWIDERTHANITSROOM")),
      alignment(3, 1), text_extent(1440, 7200, 4320, 7200), text(1440, 7200, ascii("WXYZ")),
  });
  testing_support::TempDir dir;
  std::string pdf = dir.file("text.pdf");
  PassRig rig(7);
  ASSERT_EQ(rig.read(ascii_overlay_of(picture)), 0);
  EXPECT_EQ(rig.draw_on_pdf(pdf, 4200), 0);
  std::map<std::string, Box> words = words_of(pdf);
  ASSERT_EQ(words.size(), 8u) << command_output("pdftotext -bbox-layout '" + pdf + "' -");
  const double tolerance = 30;  // a point and a half
  // Start-aligned: the text starts at the position, its baseline cell there.
  EXPECT_NEAR(words["START"].x_min, 1441, tolerance);
  EXPECT_NEAR(words["START"].y_max, 1441, 80);
  // Centred in the extent, also when wider than it (starting before it).
  EXPECT_NEAR((words["CENTRE"].x_min + words["CENTRE"].x_max) / 2, (1441 + 4321) / 2.0, tolerance);
  const Box& wide = words["MUCHWIDERTHANITSROOM"];
  EXPECT_LT(wide.x_min, 1441);
  EXPECT_NEAR((wide.x_min + wide.x_max) / 2, (1441 + 1541) / 2.0, tolerance);
  // End-aligned: it ends at the extent's far edge.
  EXPECT_NEAR(words["END"].x_max, 4321, tolerance);
  // Distributed: from the near edge to the far one, the gaps equal.
  EXPECT_NEAR(words["W"].x_min, 1441, tolerance);
  EXPECT_NEAR(words["Z"].x_max, 4321, tolerance);
  EXPECT_NEAR(words["X"].x_min - words["W"].x_min, words["Z"].x_min - words["Y"].x_min, 2);
}

// Fitting single-byte text spreads what the fitted font leaves among the
// gaps: the run fills the extent.
TEST(TextDraw, FitOfSingleByteText) {
  if (command_output("command -v pdftotext").empty()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  testing_support::TempDir dir;
  std::string pdf = dir.file("fit.pdf");
  PassRig rig(4);
  ASSERT_EQ(rig.read(ascii_overlay_of(cat({char_height(240), alignment(4, 1), text_extent(1440, 1440, 4320, 1440),
                                           text(1440, 1440, ascii("FITS"))}),
                                      4)),
            0);
  EXPECT_EQ(rig.draw_on_pdf(pdf, 2400), 0);
  std::map<std::string, Box> words = words_of(pdf);
  EXPECT_NEAR(words["F"].x_min, 1441, 30);
  EXPECT_NEAR(words["S"].x_max, 4321, 30);
}

// The bold text line of a height of 1,050 is 2 x (1,050 x 6 / 105) = 120
// units wide, a plain one 6: measured in image pixels at 600 dpi.
TEST(TextDraw, TextLineWidths) {
  struct Case {
    int attributes;
    int units;
  } cases[] = {{0x800, 120}, {0x100, 6}};
  for (const Case& c : cases) {
    PassRig rig(7);
    ASSERT_EQ(rig.print(ascii_overlay_of(cat({char_height(1050), text_attributes(c.attributes),
                                             text(1440, 2880, ascii("    "))}))),
              0);
    // The thickest run of ink down the column in the middle of the line.
    int x = (1441 + 300) * 600 / 1440, best = 0, run = 0;
    for (int y = 2400 * 600 / 1440; y < 3300 * 600 / 1440; ++y) {
      run = rig.dc()->pixel({x, y}) != gdi::kWhite ? run + 1 : 0;
      best = std::max(best, run);
    }
    EXPECT_NEAR(best, c.units * 600 / 1440, 2) << c.attributes;
  }
}

TEST(TextDraw, PreviousCharactersAndWordCharacters) {
  const uint8_t text[] = {0x41, 0x82, 0xA0, 0x42, 0x83, 0x41};
  struct Case {
    int position;
    int expected;  // -1: null
  } cases[] = {{0, -1}, {1, 0}, {3, 1}, {4, 3}, {6, 4}};
  for (const Case& c : cases) {
    const uint8_t* before = backdrop::paint::PrevSjisChar(text, text + c.position, sizeof text);
    EXPECT_EQ(before == nullptr ? -1 : int(before - text), c.expected) << c.position;
  }
  EXPECT_EQ(backdrop::paint::PrevSjisChar(nullptr, text, 6), nullptr);
  struct Word {
    uint8_t code_kind;
    uint16_t unit;
    int32_t word;
  } words[] = {{2, 'A', 1}, {2, 0xB1, 1}, {4, 0xB1, 0}, {4, 'A', 1}, {2, ' ', 0}, {4, 13, 0}, {2, 10, 0}};
  for (const Word& w : words) {
    EXPECT_EQ(backdrop::paint::IsWordCharW(w.code_kind, w.unit), w.word) << w.unit;
    if (w.unit < 0x100) {
      EXPECT_EQ(backdrop::paint::IsWordCharA(w.code_kind, uint8_t(w.unit)), w.word);
    }
  }
}

}  // namespace

namespace {

// The four directions from one start on a 600 dpi image: the ink of the
// run lies on the side its direction gives (direction 1 toward smaller x,
// 2 upward, 3 downward), in overlay units.
TEST(TextDraw, DirectionsFromTheStart) {
  struct Case {
    int ux, uy, bx, by;
    const char* word;
  } cases[] = {{0, 1, 1, 0, "EAST"}, {0, -1, -1, 0, "WEST"}, {-1, 0, 0, 1, "NORTH"}, {1, 0, 0, -1, "SOUTH"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    PassRig rig(3);
    ASSERT_EQ(rig.print(ascii_overlay_of(cat({char_height(240), orientation(c.ux, c.uy, c.bx, c.by),
                                              text(2160, 2160, ascii(c.word))}))),
              0);
    Box ink{1e9, 1e9, -1, -1};
    for (int y = 0; y < 1800; ++y) {
      for (int x = 0; x < 1800; ++x) {
        if (rig.dc()->pixel({x, y}) == gdi::kWhite) continue;
        double ux = x * 1440.0 / 600, uy = y * 1440.0 / 600;
        ink = {std::min(ink.x_min, ux), std::min(ink.y_min, uy), std::max(ink.x_max, ux), std::max(ink.y_max, uy)};
      }
    }
    // slack: the drawing layer draws each glyph upright whatever the font's
    // escapement, so the first cell may reach one character (240) past the start.
    const double start = 2161, slack = 100, length = 400;
    std::string name = c.word;
    bool on_its_side = name == "EAST"    ? ink.x_min > start - slack && ink.x_max > start + length
                       : name == "WEST"  ? ink.x_max < start + slack + 240 && ink.x_min < start - length
                       : name == "NORTH" ? ink.y_max < start + slack && ink.y_min < start - length
                                         : ink.y_min > start - slack - 240 && ink.y_max > start + length;
    EXPECT_TRUE(on_its_side) << ink.x_min << " " << ink.y_min << " " << ink.x_max << " " << ink.y_max;
  }
}

}  // namespace
