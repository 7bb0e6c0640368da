// Lines on 600 dpi images: the pixels of solid, dashed, double and wave
// lines against the numbers of their rules, the pattern carried from one
// segment to the next, and the refusals.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/tests/draw_fixture.h"

namespace {

using namespace draw_fixture;
using Runs = std::vector<std::pair<int32_t, int32_t>>;

// Overlay units (1440 an inch) as device pixels at 600 dpi.
int32_t px(Dc& dc, int32_t units) { return dc.device(units, 0).x; }

TEST(Lines, SolidHorizontalWithEachEnd) {
  struct Case {
    int32_t end;
    int32_t extra_left, extra_right;  // units beyond the end points
  };
  // Width 24 units rounds to 10 pixels (24 units): h1 = h2 = 12.
  for (Case c : {Case{kEndFlat, 0, 0}, Case{kEndSquare, 12, 12}}) {
    Dc dc(Units::kOverlay);
    OverlayLineAttr line = line_of(kLineSolid, 24, c.end);
    ASSERT_EQ(foExtLine(dc, 1440, 960, 2400, 960, &line, nullptr), 1);
    Runs row = dc.row_runs(dc.device(0, 960).y);
    ASSERT_EQ(row.size(), 1u) << c.end;
    EXPECT_EQ(row[0].first, px(dc, 1440 - c.extra_left));
    EXPECT_EQ(row[0].first + row[0].second, px(dc, 2400 + c.extra_right));
    Runs column = dc.column_runs(px(dc, 2000));
    ASSERT_EQ(column.size(), 1u);
    EXPECT_EQ(column[0].second, 10);
  }
}

TEST(Lines, DashedLineInUnitsAndTwips) {
  // Kind 3 of width 10: 120 units drawn, 40 left out, from the start.
  for (Units units : {Units::kOverlay, Units::kTwips}) {
    Dc dc(units);
    int32_t y = units == Units::kTwips ? -960 : 960;
    OverlayLineAttr line = line_of(kLineDashed, 10);
    ASSERT_EQ(foExtLine(dc, 240, y, 1240, y, &line, nullptr), 1);
    Runs row = dc.row_runs(dc.device(0, y).y);
    ASSERT_GE(row.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      int32_t from = 240 + 160 * i;
      EXPECT_EQ(row[i].first, px(dc, from)) << i;
      EXPECT_EQ(row[i].first + row[i].second, px(dc, std::min(from + 120, 1240))) << i;
    }
    // 1000 units: six periods and 40 of a seventh dash; 80 owed to it.
    EXPECT_EQ(line.carryLength, 80);
    EXPECT_EQ(line.carryIndex, 0);
  }
}

TEST(Lines, PatternRunsOnIntoTheNextSegment) {
  Dc dc(Units::kOverlay);
  OverlayLineAttr line = line_of(kLineDashed, 10);
  ASSERT_EQ(foExtLine(dc, 240, 960, 340, 960, &line, nullptr), 1);
  EXPECT_EQ(line.carryLength, 20);
  ASSERT_EQ(foExtLine(dc, 340, 1200, 840, 1200, &line, nullptr), 1);
  Runs row = dc.row_runs(dc.device(0, 1200).y);
  ASSERT_GE(row.size(), 2u);
  // The owed 20 units, then a gap and a whole dash.
  EXPECT_EQ(row[0].first, px(dc, 340));
  EXPECT_EQ(row[0].first + row[0].second, px(dc, 360));
  EXPECT_EQ(row[1].first, px(dc, 400));
  EXPECT_EQ(row[1].first + row[1].second, px(dc, 520));
}

TEST(Lines, GapsOfWideFlatDashesClearTheWidth) {
  // A user pattern of 30 drawn and 10 left out on a 24-unit line: each gap
  // is at least the width and a pixel (26 units).
  Dc dc(Units::kOverlay);
  OverlayLineAttr line = line_of(kLineUserPattern, 24);
  line.pattern[0] = 30;
  line.pattern[1] = 10;
  line.patternCount = 2;
  ASSERT_EQ(foExtLine(dc, 240, 960, 1240, 960, &line, nullptr), 1);
  Runs row = dc.row_runs(dc.device(0, 960).y);
  ASSERT_GE(row.size(), 2u);
  EXPECT_EQ(row[1].first - (row[0].first + row[0].second), px(dc, 240 + 30 + 26) - px(dc, 240 + 30));
}

TEST(Lines, DoubleLineOfNinePixels) {
  // One unit a pixel: two lines 3 pixels wide, centres 3 pixels above and
  // below, and with square ends 3 pixels longer at each end.
  for (int32_t end : {kEndFlat, kEndSquare}) {
    Dc dc(Units::kPixels, 400, 400);
    OverlayLineAttr line = line_of(kLineDouble, 9, end);
    ASSERT_EQ(foExtLine(dc, 100, 200, 300, 200, &line, nullptr), 1);
    Runs column = dc.column_runs(200);
    ASSERT_EQ(column.size(), 2u) << end;
    EXPECT_EQ(column[0], std::make_pair(196, 3));
    EXPECT_EQ(column[1], std::make_pair(202, 3));
    int32_t more = end == kEndFlat ? 0 : 3;
    Runs row = dc.row_runs(197);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].first, 100 - more - (end == kEndSquare ? 1 : 0));
  }
  // Under three pixels: one solid line of the whole width.
  Dc dc(Units::kPixels, 400, 400);
  OverlayLineAttr thin = line_of(kLineDouble, 2);
  ASSERT_EQ(foExtLine(dc, 100, 200, 300, 200, &thin, nullptr), 1);
  Runs column = dc.column_runs(200);
  ASSERT_EQ(column.size(), 1u);
  EXPECT_EQ(column[0].second, 2);
}

TEST(Lines, WaveLines) {
  Dc dc(Units::kPixels, 400, 400);
  OverlayLineAttr wave = line_of(kLineWave, 1);
  wave.waveSize = 12;
  // Given with a slant, drawn horizontally from the first point; it ends
  // on the end point's column although that is inside a diagonal.
  ASSERT_EQ(foExtLine(dc, 100, 200, 251, 210, &wave, nullptr), 1);
  Runs band = dc.column_runs(150);
  ASSERT_FALSE(band.empty());
  EXPECT_GE(band.front().first, 200 - 7);
  EXPECT_LE(band.back().first + band.back().second, 200 + 8);
  int32_t last = 0;
  for (int32_t x = 0; x < 400; ++x)
    if (!dc.column_runs(x).empty()) last = x;
  EXPECT_EQ(last, 251);
  EXPECT_TRUE(dc.row_runs(260).empty());

  Dc flat(Units::kPixels, 400, 400);
  OverlayLineAttr plain = line_of(kLineWave, 1);
  ASSERT_EQ(foExtLine(flat, 100, 100, 300, 100, &plain, nullptr), 1);
  EXPECT_EQ(flat.row_runs(100).size(), 1u);
  EXPECT_TRUE(flat.row_runs(99).empty());
}

TEST(Lines, GeometricPens) {
  Dc dc(Units::kPixels, 400, 400);
  OverlayLineAttr line = line_of(kLineDashed, 4);
  line.geometricPen = 1;
  line.carryLength = 17;
  line.carryIndex = 1;
  ASSERT_EQ(foExtLine(dc, 20, 100, 380, 100, &line, nullptr), 1);
  EXPECT_EQ(line.carryLength, 0);
  EXPECT_EQ(line.carryIndex, 0);
  Runs row = dc.row_runs(100);
  ASSERT_GE(row.size(), 2u);
  EXPECT_EQ(row[0].second, 120);
  // Square caps: the pen's dashes are shorter by the width and its caps
  // bring each back to 120, the gaps to 40.
  Dc square(Units::kPixels, 400, 400);
  OverlayLineAttr capped = line_of(kLineDashed, 4, kEndSquare);
  capped.geometricPen = 1;
  ASSERT_EQ(foExtLine(square, 20, 100, 380, 100, &capped, nullptr), 1);
  Runs capped_row = square.row_runs(100);
  ASSERT_GE(capped_row.size(), 2u);
  EXPECT_EQ(capped_row[0], std::make_pair(18, 120));
  EXPECT_EQ(capped_row[1].first - (capped_row[0].first + capped_row[0].second), 40);
  // End styles 0 and 4 are refused, and a wave with end 0 too.
  for (int32_t end : {0, 4}) {
    Dc none(Units::kPixels, 400, 400);
    OverlayLineAttr bad = line_of(kLineSolid, 4, end);
    bad.geometricPen = 1;
    EXPECT_EQ(foExtLine(none, 20, 100, 380, 100, &bad, nullptr), 0);
    OverlayLineAttr wave = line_of(kLineWave, 4, end);
    wave.geometricPen = 1;
    wave.waveSize = 20;
    EXPECT_EQ(foExtLine(none, 20, 100, 380, 100, &wave, nullptr), 0);
    EXPECT_EQ(none.ink_count(), 0);
  }
}

TEST(Lines, SlantedLines) {
  for (int32_t end : {kEndFlat, kEndSquare, kEndRound}) {
    for (int32_t kind : {kLineSolid, kLineDashed, kLineDouble}) {
      Dc dc(Units::kPixels, 400, 400);
      OverlayLineAttr line = line_of(kind, 9, end);
      ASSERT_EQ(foExtLine(dc, 50, 50, 350, 250, &line, nullptr), 1) << kind << " " << end;
      EXPECT_TRUE(dc.ink(200, 150) || kind != kLineSolid) << end;
      EXPECT_GT(dc.ink_count(), 0);
    }
  }
  OverlayLineAttr line = line_of(kLineSolid, 1);
  Dc dc(Units::kPixels, 100, 100);
  EXPECT_EQ(backdrop::DrawSlantSegment(dc, 10, 10, 90, 10, &line, nullptr), 0);
  EXPECT_EQ(backdrop::DrawSlantSegmentGeometric(dc, 10, 10, 10, 90, &line, nullptr), 0);
}

TEST(Lines, RefusalsAndNothingToDraw) {
  Dc dc(Units::kPixels, 100, 100);
  OverlayLineAttr none = line_of(kLineNone, 5);
  EXPECT_EQ(foExtLine(dc, 10, 10, 90, 10, &none, nullptr), 1);
  EXPECT_EQ(dc.ink_count(), 0);
  EXPECT_EQ(foExtLine(dc, 10, 10, 90, 10, nullptr, nullptr), 0);
  OverlayLineAttr odd = line_of(kLineUserPattern, 1);
  odd.patternCount = 3;
  odd.carryLength = 5;
  EXPECT_EQ(foExtLine(dc, 10, 10, 90, 10, &odd, nullptr), 0);
  EXPECT_EQ(odd.carryLength, 5);
  // A pattern of no elements reaching a segment routine is refused.
  OverlayLineAttr empty = line_of(kLineDashed, 1);
  empty.patternCount = 0;
  EXPECT_EQ(backdrop::DrawAxisSegment(dc, 10, 10, 90, 10, &empty, nullptr), 0);
  EXPECT_EQ(backdrop::DrawSlantSegment(dc, 10, 10, 90, 50, &empty, nullptr), 0);
  EXPECT_EQ(dc.ink_count(), 0);
}

TEST(Lines, RoundEndsOfShortAndCarriedDashes) {
  // Width 6, one unit a pixel: dashes of 120 and gaps of 40. The first
  // segment (276 long with its caps) cuts its second dash 4 from its end.
  Dc dc(Units::kPixels, 400, 400);
  OverlayLineAttr line = line_of(kLineDashed, 6, kEndRound);
  ASSERT_EQ(foExtLine(dc, 3, 100, 273, 100, &line, nullptr), 1);
  EXPECT_EQ(line.carryLength, 4);
  EXPECT_EQ(line.carryIndex, 0);
  // The 4 owed are shorter than the width: not drawn; the next ink is the
  // dash after the gap.
  ASSERT_EQ(foExtLine(dc, 3, 200, 273, 200, &line, nullptr), 1);
  Runs row = dc.row_runs(200);
  ASSERT_FALSE(row.empty());
  EXPECT_GE(row[0].first, 40);
  // A dash no longer than the width, not carried, becomes a round dot.
  Dc dots(Units::kPixels, 400, 400);
  OverlayLineAttr user = line_of(kLineUserPattern, 30, kEndRound);
  user.pattern[0] = 1;
  user.pattern[1] = 60;
  user.patternCount = 2;
  ASSERT_EQ(foExtLine(dots, 50, 200, 350, 200, &user, nullptr), 1);
  Runs centre = dots.row_runs(200);
  ASSERT_GE(centre.size(), 2u);
  EXPECT_NEAR(centre[0].second, 31, 2);
  Runs across = dots.column_runs(centre[0].first + centre[0].second / 2);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_NEAR(across[0].second, 30, 2);
}

TEST(Lines, EdgeLineAlongEachDash) {
  Dc dc(Units::kPixels, 400, 400);
  OverlayLineAttr line = line_of(kLineSolid, 8);
  line.edgeLine = 1;
  line.colour = gdi::rgb(255, 0, 0);
  ASSERT_EQ(foExtLine(dc, 20, 100, 380, 100, &line, nullptr), 1);
  EXPECT_EQ(dc.row_runs(96).size(), 1u);
}

}  // namespace

// Ellipse dashes run from angle 0 toward increasing logical y, and a
// wave's first diagonal goes toward smaller logical y: under upward y both
// come out mirrored top to bottom against downward y.
TEST(Lines, UpwardYMirrorsWavesAndEllipseDashes) {
  auto wave = [](void* dc, int32_t ys) {
    OverlayLineAttr line = line_of(kLineWave, 6);
    line.waveSize = 60;
    foExtLine(dc, 240, 1440 * ys, 2640, 1440 * ys, &line, nullptr);
  };
  // 2 pi x 509 units is just short of 20 periods of 160: the pattern ends
  // in a gap, and the first dash leaves angle 0 on its own.
  auto circle = [](void* dc, int32_t ys) {
    OverlayLineAttr line = line_of(kLineDashed, 10, kEndFlat);
    foExtEllipse(dc, 1440, 1440 * ys, 509, 509 * ys, 0, 0, &line, nullptr);
  };
  Dc down(Units::kOverlay), up(Units::kTwips);
  wave(down, 1);
  wave(up, -1);
  // The wave's strokes run through pixel centres: device row r under
  // downward y is row 1200 - r under upward y, pixel for pixel.
  int64_t ink = 0, differing = 0;
  for (int32_t y = 1; y < 1200; ++y)
    for (int32_t x = 0; x < 1200; ++x) {
      ink += down.ink(x, y);
      differing += down.ink(x, y) != up.ink(x, 1200 - y);
    }
  EXPECT_GT(ink, 1000);
  EXPECT_EQ(differing, 0);

  // The circle's first dash leaves the device point right of the centre
  // down the page under downward y, up it under upward y; the last dash
  // lies on the other side.
  Dc round_down(Units::kOverlay), round_up(Units::kTwips);
  circle(round_down, 1);
  circle(round_up, -1);
  Runs column = round_down.column_runs(812), mirrored = round_up.column_runs(812);
  EXPECT_EQ(column, (Runs{{573, 11}, {600, 26}}));
  EXPECT_EQ(mirrored, (Runs{{574, 26}, {616, 11}}));
}
