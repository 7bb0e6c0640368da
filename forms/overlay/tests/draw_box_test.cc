// Boxes and ellipses on images: corners in any order, open sides, closed
// square corners, dashes running round the corners, double boxes and
// circles, and arguments at their extremes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/tests/draw_fixture.h"

namespace {

using namespace draw_fixture;

TEST(Boxes, CornersInAnyOrderGiveOneBox) {
  OverlayBoxAttr box{0, {20, 0, 10, 0}};
  std::vector<uint32_t> first;
  const int32_t corners[4][4] = {{40, 40, 160, 120}, {160, 120, 40, 40}, {40, 120, 160, 40}, {160, 40, 40, 120}};
  for (const auto& c : corners) {
    Dc dc(Units::kPixels, 200, 200);
    OverlayLineAttr line = line_of(kLineDashed, 3);
    ASSERT_EQ(foExtRectangle(dc, c[0], c[1], c[2], c[3], 500, 0, &line, &box, nullptr), 1);
    if (first.empty()) {
      first = dc.pixels();
    } else {
      EXPECT_EQ(dc.pixels(), first);
    }
  }
}

TEST(Boxes, OpenSides) {
  struct Case {
    int32_t code;
    bool top, right, bottom, left;  // drawn
  };
  const Case cases[] = {{0, 1, 1, 1, 1},   {16, 0, 1, 1, 1}, {1, 0, 1, 1, 1}, {32, 1, 0, 1, 1},
                        {3, 1, 1, 0, 1},   {64, 1, 1, 1, 0}, {18, 0, 0, 1, 1}, {65, 0, 1, 1, 0},
                        {50, 1, 0, 0, 1},  {67, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    Dc dc(Units::kPixels, 200, 200);
    OverlayLineAttr line = line_of(kLineSolid, 4);
    OverlayBoxAttr box{c.code, {0, 0, 0, 0}};
    ASSERT_EQ(foExtRectangle(dc, 40, 40, 160, 120, 0, 0, &line, &box, nullptr), 1) << c.code;
    EXPECT_EQ(dc.ink(100, 40), c.top) << c.code;
    EXPECT_EQ(dc.ink(160, 80), c.right) << c.code;
    EXPECT_EQ(dc.ink(100, 120), c.bottom) << c.code;
    EXPECT_EQ(dc.ink(40, 80), c.left) << c.code;
  }
  // A code outside the table: the fill is drawn, the outline refused.
  for (int32_t bad : {5, 17, -1, 0x7FFFFFFF}) {
    Dc dc(Units::kPixels, 200, 200);
    OverlayLineAttr line = line_of(kLineSolid, 4);
    OverlayBoxAttr box{bad, {0, 0, 0, 0}};
    EXPECT_EQ(foExtRectangle(dc, 40, 40, 160, 120, 1000, 0, &line, &box, nullptr), 0) << bad;
    EXPECT_TRUE(dc.ink(100, 80));
    EXPECT_FALSE(dc.ink(39, 80));
  }
}

TEST(Boxes, SquareCornersAreClosed) {
  for (int32_t end : {kEndFlat, kEndSquare, kEndRound}) {
    Dc dc(Units::kPixels, 200, 200);
    OverlayLineAttr line = line_of(kLineSolid, 6, end);
    OverlayBoxAttr box{0, {0, 0, 0, 0}};
    ASSERT_EQ(foExtRectangle(dc, 40, 40, 160, 120, 0, 0, &line, &box, nullptr), 1);
    // The outer corner pixels of the frame are ink for flat and square ends.
    EXPECT_EQ(dc.ink(37, 37), end != kEndRound) << end;
    EXPECT_TRUE(dc.ink(40, 40)) << end;
    EXPECT_TRUE(dc.ink(160, 120)) << end;
    EXPECT_FALSE(dc.ink(100, 80));
  }
}

TEST(Boxes, DashesRunOnRoundTheCorners) {
  // A 100 by 60 box of dashes 120 drawn, 40 left out (kind 3, width 10 in
  // one-unit pixels): the top side's dash is cut at 100 and its last 20
  // come first on the right side.
  Dc dc(Units::kPixels, 300, 300);
  OverlayLineAttr line = line_of(kLineDashed, 2);
  line.unitsPerInch = 1440;
  OverlayBoxAttr box{0, {0, 0, 0, 0}};
  ASSERT_EQ(foExtRectangle(dc, 50, 50, 150, 250, 0, 0, &line, &box, nullptr), 1);
  std::vector<std::pair<int32_t, int32_t>> right = dc.column_runs(150);
  ASSERT_GE(right.size(), 2u);
  // The rest of the top's 40-pixel dash past the corner, then a 40 gap.
  EXPECT_LT(right[0].second, 40);
  EXPECT_EQ(right[1].first - (right[0].first + right[0].second), 40);
}

TEST(Boxes, RoundedAndDoubleBoxes) {
  Dc dc(Units::kPixels, 300, 300);
  OverlayLineAttr line = line_of(kLineSolid, 3);
  OverlayBoxAttr box{0, {30, 30, 30, 30}};
  ASSERT_EQ(foExtRectangle(dc, 50, 50, 250, 250, 0, 0, &line, &box, nullptr), 1);
  EXPECT_FALSE(dc.ink(50, 50));
  EXPECT_TRUE(dc.ink(150, 50));
  // On the arc of the top-left corner, 45 degrees out from its centre.
  EXPECT_TRUE(dc.ink(80 - 21, 80 - 21) || dc.ink(80 - 22, 80 - 22));

  // A double box 9 pixels wide: two frames 3 pixels wide, 3 pixels either
  // side of the given one.
  Dc twice(Units::kPixels, 300, 300);
  OverlayLineAttr dbl = line_of(kLineDouble, 9);
  OverlayBoxAttr square{0, {0, 0, 0, 0}};
  ASSERT_EQ(foExtRectangle(twice, 50, 50, 250, 250, 0, 0, &dbl, &square, nullptr), 1);
  std::vector<std::pair<int32_t, int32_t>> column = twice.column_runs(150);
  ASSERT_EQ(column.size(), 4u);
  EXPECT_EQ(column[0].second, 3);
  EXPECT_EQ(column[1].first - column[0].first, 6);
  // With radius 60 the inner frame's corners are rounded 57, the outer 63,
  // and a radius under the thin width becomes square inside.
  Dc rounded(Units::kPixels, 300, 300);
  OverlayBoxAttr radii{0, {60, 2, 60, 60}};
  ASSERT_EQ(foExtRectangle(rounded, 50, 50, 250, 250, 0, 0, &dbl, &radii, nullptr), 1);
  EXPECT_TRUE(rounded.ink(250 - 3, 50 + 3));   // inner top-right corner square
  EXPECT_FALSE(rounded.ink(50 + 3, 50 + 3));   // inner top-left corner rounded
}

// One figure in overlay units (y down) and in twips (y up, the page below
// logical 0): the same pixels, so every offset follows the axis signs.
// Ellipse dashes and the wave run by the logical axes (their rules lay
// them counter-clockwise and toward smaller logical values), so they
// mirror under upward y and are not compared.
TEST(Boxes, UpwardAxisDrawsTheSamePixels) {
  using Figure = void (*)(void* dc, int32_t ysign);
  const Figure figures[] = {
      [](void* dc, int32_t ys) {
        OverlayLineAttr line = line_of(kLineDashed, 12);
        OverlayBoxAttr box{0, {120, 60, 0, 240}};
        foExtRectangle(dc, 240, 240 * ys, 1920, 1680 * ys, 500, 0, &line, &box, nullptr);
      },
      [](void* dc, int32_t ys) {
        OverlayLineAttr line = line_of(kLineSolid, 24, kEndSquare);
        OverlayBoxAttr box{20, {0, 0, 0, 0}};
        foExtRectangle(dc, 240, 240 * ys, 1920, 1680 * ys, 0, 0, &line, &box, nullptr);
      },
      [](void* dc, int32_t ys) {
        OverlayLineAttr line = line_of(kLineDouble, 22, kEndFlat);
        OverlayBoxAttr box{0, {96, 96, 96, 96}};
        foExtRectangle(dc, 240, 240 * ys, 1920, 1680 * ys, 0, 0, &line, &box, nullptr);
      },
      [](void* dc, int32_t ys) {
        OverlayLineAttr line = line_of(kLineDashDot, 14, kEndSquare);
        foExtLine(dc, 240, 600 * ys, 1920, 1600 * ys, &line, nullptr);
      },
      [](void* dc, int32_t ys) {
        OverlayLineAttr line = line_of(kLineSolid, 10, kEndFlat);
        foExtLine(dc, 240, 600 * ys, 1920, 1600 * ys, &line, nullptr);
      },
      [](void* dc, int32_t ys) {
        OverlayLineAttr line = line_of(kLineDouble, 22, kEndRound);
        foExtLine(dc, 240, 600 * ys, 1920, 1600 * ys, &line, nullptr);
      },
  };
  int n = 0;
  for (Figure figure : figures) {
    Dc down(Units::kOverlay), up(Units::kTwips);
    figure(down, 1);
    figure(up, -1);
    EXPECT_GT(down.ink_count(), 0);
    EXPECT_TRUE(down.pixels() == up.pixels()) << "figure " << n;
    ++n;
  }
}

TEST(Boxes, CornerArcInAGapWithAWidePenDrawsNothing) {
  Dc dc(Units::kPixels, 100, 100);
  OverlayLineAttr line = line_of(kLineDashed, 12);
  ASSERT_TRUE(backdrop::resolve_pattern(dc, line));
  line.carryIndex = 1;
  EXPECT_EQ(backdrop::DrawCornerArc(dc, 50, 50, 8, 2, &line, nullptr), 1);
  EXPECT_EQ(dc.ink_count(), 0);
  EXPECT_EQ(backdrop::DrawCornerArc(dc, 50, 50, 8, 5, &line, nullptr), 0);
}

TEST(Ellipses, CirclesAndTheirRefusals) {
  // A negative radius in a mapping with upward y is refused.
  Dc twips(Units::kTwips, 200, 200);
  OverlayLineAttr line = line_of(kLineSolid, 24);
  EXPECT_EQ(foExtEllipse(twips, 240, -240, 120, 120, 1000, 0, &line, nullptr), 0);
  EXPECT_EQ(foExtEllipse(twips, 240, -240, 120, -120, 0, 0, &line, nullptr), 1);
  EXPECT_EQ(foExtEllipse(twips, 240, -240, 0, -120, 0, 0, &line, nullptr), 0);

  // A dotted circle starts with a dot right of the centre.
  Dc dotted(Units::kPixels, 200, 200);
  OverlayLineAttr dots = line_of(kLineDotted, 4, kEndRound);
  ASSERT_EQ(foExtEllipse(dotted, 100, 100, 60, 60, 0, 0, &dots, nullptr), 1);
  EXPECT_TRUE(dotted.ink(160, 101));
  EXPECT_FALSE(dotted.ink(100, 100));

  // A double circle 9 pixels wide: rings 3 pixels wide at 57 and 63.
  Dc twice(Units::kPixels, 200, 200);
  OverlayLineAttr dbl = line_of(kLineDouble, 9);
  ASSERT_EQ(foExtEllipse(twice, 100, 100, 60, 60, 0, 0, &dbl, nullptr), 1);
  std::vector<std::pair<int32_t, int32_t>> row = twice.row_runs(100);
  ASSERT_EQ(row.size(), 4u);
  EXPECT_NEAR(row[2].first + 1, 100 + 57, 2);
  EXPECT_NEAR(row[3].first + 1, 100 + 63, 2);

  // Geometric pen with end style 0: the fill is drawn, the outline refused.
  Dc geometric(Units::kPixels, 200, 200);
  OverlayLineAttr bad = line_of(kLineSolid, 4, 0);
  bad.geometricPen = 1;
  EXPECT_EQ(foExtEllipse(geometric, 100, 100, 60, 40, 1000, 0, &bad, nullptr), 0);
  EXPECT_TRUE(geometric.ink(100, 100));
}

TEST(Extremes, BoundedAndRefused) {
  // Decoded overlays at their extremes: every call returns, drawn or refused.
  struct Case {
    const char* name;
    int32_t kind, width, x2, radius, open;
    int32_t line_result, box_result;
  };
  const Case cases[] = {
      {"width 0", kLineDashed, 0, 32767, 10, 0, 1, 1},
      {"width 65535", kLineDashed, 65535, 32767, 10, 0, 1, 1},
      {"one-pixel dots 32767 long", kLineUserPattern, 0, 32767, 0, 0, 1, 1},
      {"negative width", kLineSolid, -5, 100, 0, 0, 0, 0},
      {"huge width", kLineSolid, 0x7FFFFFFF, 100, 0, 0, 0, 0},
      {"coordinates past the limit", kLineSolid, 1, 0x7FFFFFF0, 0, 0, 0, 0},
      {"radius 65535", kLineDotted, 3, 32767, 65535, 0, 1, 1},
      {"open code far outside", kLineSolid, 3, 300, 0, 0x7FFF, 1, 0},
  };
  for (const Case& c : cases) {
    Dc dc(Units::kOverlay, 200, 200);
    OverlayLineAttr line = line_of(c.kind, c.width);
    line.pattern[0] = 1;
    line.pattern[1] = 1;
    line.patternCount = 2;
    line.unitsPerInch = c.kind == kLineUserPattern ? 1 : 1440;
    EXPECT_EQ(foExtLine(dc, 0, 10, c.x2, 10, &line, nullptr), c.line_result) << c.name;
    line.carryLength = 0;
    OverlayBoxAttr box{c.open, {uint16_t(c.radius), uint16_t(c.radius), uint16_t(c.radius), uint16_t(c.radius)}};
    EXPECT_EQ(foExtRectangle(dc, 0, 0, c.x2, 300, 500, 1, &line, &box, nullptr), c.box_result) << c.name;
    OverlayLineAttr ring = line_of(c.kind, c.width);
    foExtEllipse(dc, 100, 100, c.radius, c.radius, 0, 0, &ring, nullptr);
    foExtEllipse(dc, 100, 100, -c.radius, c.radius, 0, 0, &ring, nullptr);
  }
}

}  // namespace
