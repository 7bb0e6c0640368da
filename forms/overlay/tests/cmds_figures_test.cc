// Figures of overlays converted to printer commands and read back by the
// independent command reader: lines and their dashes, rectangles, circles,
// ellipses, segmented lines, ruled figures and rounded hatched boxes, at
// 240 dots per inch (positions given in dots; unit() turns them into
// overlay units).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "forms/overlay/tests/command_rig.h"

namespace {

using command_rig::CommandRig;
using command_rig::unit;
using namespace overlay_elements;
using Lines = std::vector<std::string>;

// Elements in dots.
Bytes line_d(int x1, int y1, int x2, int y2, int width, int count = 1, int rx = -1, int ry = -1) {
  return line(unit(x1), unit(y1), unit(x2), unit(y2), width * 6, count, rx < 0 ? unit(x1) : unit(rx),
              ry < 0 ? unit(y1) : unit(ry));
}
Bytes segment_d(int x1, int y1, int x2, int y2) { return segment(unit(x1), unit(y1), unit(x2), unit(y2)); }
Bytes width_d(int dots) { return line_width(dots * 6); }
// A corner arc with both vectors, centre and radius in overlay units.
Bytes corner(int x, int y, int sx, int sy, int ex, int ey, int r, bool open = true) {
  return cat({w({uint16_t(open ? 0x41EE : 0x420E)}), at(x, y),
              w({uint16_t(sx), uint16_t(sy), uint16_t(ex), uint16_t(ey), uint16_t(r)})});
}
// A rounded hatched box from (x1, y1) to (x2, y2) in dots with the corner
// radii top right, bottom right, top left, bottom left (0: a square corner).
Bytes rounded_box(int x1, int y1, int x2, int y2, int tr, int br, int tl, int bl) {
  auto arc3 = [](int ax, int ay, int bx, int by) {
    return cat({w({0x41AC}), at(unit(ax), unit(ay)), at(unit(ax), unit(by)), at(unit(bx), unit(by))});
  };
  Bytes b = cat({escape9(5), hatch_index(-16), w({0x4028}), at(unit(x1), unit(y1)), at(unit(x2), unit(y2))});
  if (tr) append(b, arc3(x2 - tr, y1, x2, y1 + tr));
  if (br) append(b, arc3(x2, y2 - br, x2 - br, y2));
  if (bl) append(b, arc3(x1 + bl, y2, x1, y2 - bl));
  if (tl) append(b, arc3(x1, y1 + tl, x1 + tl, y1));
  return cat({b, escape19()});
}

struct Case {
  const char* name;
  Bytes picture;
  Lines expected;
  int form = 0;
};

void expect_listing(const Case& c) {
  SCOPED_TRACE(c.name);
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  ASSERT_EQ(rig.convert(overlay_of(c.form, c.picture)), 0);
  EXPECT_EQ(rig.listed(), c.expected);
}

TEST(CommandFigures, LinesWidthsAndDashes) {
  const Case cases[] = {
      {"horizontal, width 4 written 3", line_d(100, 50, 300, 50, 4), {"Q s 3 1", "Q x 1 101 51 299 51"}},
      {"vertical, width 3", line_d(100, 50, 100, 150, 3), {"Q s 3 1", "Q x 1 101 51 101 149"}},
      {"ends ordered", line_d(300, 50, 100, 50, 1), {"Q s 1 1", "Q x 1 100 50 300 50"}},
      {"width above 11", line_d(100, 50, 300, 50, 14), {"Q s 11 1", "Q x 1 105 55 295 55"}},
      {"steep slant: copies to the right", line_d(100, 100, 130, 200, 3),
       {"Q s 1 1", "Q x 1 100 100 130 200", "Q x 1 101 100 131 200", "Q x 1 102 100 132 200"}},
      {"shallow slant: copies downward", line_d(100, 100, 200, 130, 3),
       {"Q s 1 1", "Q x 1 100 100 200 130", "Q x 1 100 101 200 131", "Q x 1 100 102 200 132"}},
      {"three lines stepped by half the repeat", line_d(100, 100, 200, 100, 1, 3, 100, 120),
       {"Q s 1 1", "Q x 1 100 100 200 100", "Q x 1 100 110 200 110", "Q x 1 100 120 200 120"}},
      {"no lines for count 0", line_d(100, 100, 200, 100, 1, 0), {"Q s 1 1"}},
      // Type 2 is 20, 5 at 240 dpi: the dash shortened and the gap widened
      // by the width less one on an axis line, not on a slanted one.
      {"two-length dash, horizontal", cat({line_type(2), line_d(100, 50, 300, 50, 3)}),
       {"Q u 18 7", "Q s 3 1", "Q x 2 101 51 299 51"}},
      {"two-length dash, slanted", cat({line_type(2), line_d(100, 50, 300, 60, 3)}),
       {"Q u 20 5", "Q s 1 1", "Q x 2 100 50 300 60", "Q x 2 100 51 300 61", "Q x 2 100 52 300 62"}},
      {"four-length dash", cat({line_type(4), line_d(100, 50, 300, 50, 3)}),
       {"Q v 28 7 3 7", "Q s 3 1", "Q x 3 101 51 299 51"}},
      {"four-length dash, second dash shorter than the width", cat({line_type(4), line_d(100, 50, 300, 50, 7)}),
       {"Q v 30 5 5 5", "Q s 7 1", "Q x 3 103 53 297 53"}},
  };
  for (const Case& c : cases) expect_listing(c);
}

TEST(CommandFigures, RectanglesAndCircles) {
  Bytes box = rect(unit(100), unit(100), unit(200), unit(150));
  const Case cases[] = {
      {"hatched: pattern and fill on the corners", cat({hatched(), hatch_index(-9), box}),
       {"Q q 39", "Q z 0 1 100 100 200 150"}},
      {"hatched without an index: pattern 0xF7", cat({hatched(), box}), {"Q q -9", "Q z 0 1 100 100 200 150"}},
      {"visible edge of width 3", cat({edge_visible(1), edge_width(18), box}), {"Q s 3 1", "Q z 1 0 100 100 200 150"}},
      {"visible edge of width 4", cat({edge_visible(1), edge_width(24), box}), {"Q s 3 1", "Q z 1 0 100 99 200 149"}},
      {"dashed edge", cat({edge_visible(1), w({0x5362, 2}), box}), {"Q s 1 1", "Q u 20 5", "Q z 2 0 100 100 200 150"}},
      {"invisible edge", box, {"Q z 0 0 100 100 200 150"}},
      {"circle of radius 100, edge width 3", cat({edge_width(18), circle(unit(300), unit(300), 600)}),
       {"Q s 3 0", "Q { 1 0 300 300 100 0 0"}},
      {"circle, edge width 4", cat({edge_width(24), circle(unit(300), unit(300), 600)}),
       {"Q s 3 0", "Q { 1 0 300 300 101 0 0"}},
      {"dashed circle", cat({w({0x5362, 2}), circle(unit(300), unit(300), 600)}),
       {"Q s 1 0", "Q w 20 5", "Q { 2 0 300 300 100 0 0"}},
  };
  for (const Case& c : cases) expect_listing(c);
}

// The ellipse's four polylines: 15, 15, 15 and 9 points every 7.2 degrees,
// each starting where the last ended, the last closing the curve.
TEST(CommandFigures, EllipseQuarters) {
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  ASSERT_EQ(rig.convert(overlay_of(0, ellipse(unit(300), unit(300), 600, 300))), 0);
  Lines listed = rig.listed();
  ASSERT_EQ(listed.size(), 8u);
  std::vector<std::vector<int>> polylines;
  for (size_t i = 0; i < listed.size(); i += 2) {
    EXPECT_EQ(listed[i], "Q s 1 1");
    std::istringstream in(listed[i + 1]);
    std::string q, x;
    in >> q >> x;
    ASSERT_EQ(x, "x");
    std::vector<int> numbers;
    for (int v; in >> v;) numbers.push_back(v);
    polylines.push_back(numbers);
  }
  const size_t sizes[] = {31, 31, 31, 19};
  for (int p = 0; p < 4; ++p) {
    ASSERT_EQ(polylines[size_t(p)].size(), sizes[p]) << p;
    EXPECT_EQ(polylines[size_t(p)][0], 1) << "solid";
    if (p > 0) {
      EXPECT_EQ(polylines[size_t(p)][1], polylines[size_t(p - 1)][29]) << p;
      EXPECT_EQ(polylines[size_t(p)][2], polylines[size_t(p - 1)][30]) << p;
    }
    // Every point on the ellipse of radii 100 and 50 about (300, 300).
    for (size_t i = 1; i + 1 < sizes[p]; i += 2) {
      double dx = (polylines[size_t(p)][i] - 300) / 100.0, dy = (polylines[size_t(p)][i + 1] - 300) / 50.0;
      EXPECT_NEAR(dx * dx + dy * dy, 1.0, 0.05) << p << " " << i;
    }
  }
  EXPECT_EQ(polylines[0][1], 400);
  EXPECT_EQ(polylines[0][2], 300);
  EXPECT_EQ(polylines[3][17], 400) << "closed at the first point";
  EXPECT_EQ(polylines[3][18], 300);
  // Step 50 (180 degrees) is the 12th point of the second polyline, step 26
  // (93.6 degrees) the 14th of the first.
  EXPECT_EQ(polylines[1][23], 200);
  EXPECT_EQ(polylines[1][24], 300);
  EXPECT_EQ(polylines[0][27], 300 - 6);
  EXPECT_EQ(polylines[0][28], 350);
}

TEST(CommandFigures, SegmentedLines) {
  const Case cases[] = {
      {"a lone segment", cat({width_d(3), segment_d(100, 100, 200, 100)}), {"Q s 3 1", "Q x 1 101 100 199 100"}},
      {"end code 0x70 shortens by the width", cat({width_d(3), escape9(0x70), segment_d(100, 100, 200, 100),
                                                   segment_d(100, 100, 100, 200), escape19()}),
       {"Q s 3 1", "Q x 1 101 100 198 100", "Q s 3 1", "Q x 1 100 101 100 198"}},
      {"junction 0x900 keeps the half width", cat({width_d(3), escape9(0x970), segment_d(100, 100, 200, 100),
                                                  escape19()}),
       {"Q s 3 1", "Q x 1 101 100 199 100"}},
      {"slanted: one-dot copies", cat({width_d(3), segment_d(100, 100, 200, 150)}),
       {"Q s 1 1", "Q x 1 100 100 200 150", "Q x 1 100 101 200 151", "Q x 1 100 102 200 152"}},
  };
  for (const Case& c : cases) expect_listing(c);
}

TEST(CommandFigures, RuledFigures) {
  const Case cases[] = {
      {"only the escapes", cat({escape9(0x302), escape19()}), {}},
      {"a segment of equal points", cat({escape9(0x302), width_d(3), segment_d(100, 100, 100, 100), escape19()}), {}},
      {"junction 0x300: a dot short of the end",
       cat({escape9(0x302), width_d(3), segment_d(100, 100, 200, 100), escape19()}),
       {"Q s 3 1", "Q x 1 101 100 199 100"}},
      {"junction 0: the width short of the end", cat({escape9(0x002), width_d(3), segment_d(200, 100, 100, 100),
                                                     escape19()}),
       {"Q s 3 1", "Q x 1 101 100 198 100"}},
      {"vertical, junction 0xD00", cat({escape9(0xD03), width_d(3), segment_d(100, 100, 100, 200), escape19()}),
       {"Q s 3 1", "Q x 1 100 101 100 199"}},
      {"figure type 4", cat({escape9(0x004), width_d(3), segment_d(100, 100, 100, 200), escape19()}),
       {"Q s 3 1", "Q x 1 100 101 100 198"}},
      {"a set of two lines", cat({escape9(0x302), line_d(100, 100, 200, 100, 3, 2, 100, 140), escape19()}),
       {"Q s 3 1", "Q x 1 101 101 199 101", "Q x 1 101 141 199 141"}},
      // Edition 0: an open arc's radius grows by half the raw width less 3
      // units and its centre moves 2 units left and 3 down, before the
      // conversion; the quarter's table then places it.
      {"open corner arc, first quarter", cat({escape9(0x302), width_d(4), corner(602, 603, 1, 0, 0, 1, 120), escape19()}),
       {"Q s 3 0", "Q { 1 0 100 101 20 0 90"}},
      {"open corner arc, second quarter", cat({escape9(0x302), width_d(4), corner(602, 603, 0, 1, -1, 0, 120), escape19()}),
       {"Q s 3 0", "Q { 1 0 101 101 20 90 180"}},
      {"open corner arc, fourth quarter", cat({escape9(0x302), width_d(4), corner(602, 603, 0, -1, 1, 0, 120), escape19()}),
       {"Q s 3 0", "Q { 1 0 100 100 20 270 360"}},
      {"closed corner arc", cat({escape9(0x302), width_d(4), corner(602, 603, 1, 0, 0, 1, 120, false), escape19()}),
       {"Q s 11 0", "Q { 1 0 108 101 15 0 90"}},
      {"arc vectors outside the table", cat({escape9(0x302), width_d(4), corner(602, 603, 1, 1, 0, 1, 120), escape19()}),
       {}},
      // Edition 1 with a line group of segments: the parity of the last
      // segment's width widens the arc.
      {"edition 1, first quarter", cat({escape9(0x302), width_d(3), segment_d(200, 300, 200, 400),
                                        corner(600, 600, 1, 0, 0, 1, 120), escape19()}),
       {"Q s 3 1", "Q x 1 200 301 200 398", "Q s 3 0", "Q { 1 0 99 102 22 0 90"}, 1},
  };
  for (const Case& c : cases) expect_listing(c);
}

TEST(CommandFigures, RoundedHatchedBoxes) {
  const Case cases[] = {
      {"square corners: one rectangle", rounded_box(100, 100, 300, 200, 0, 0, 0, 0),
       {"Q q 30", "Q z 0 1 100 100 300 200"}},
      {"equal radii: the middle cross and four sectors", rounded_box(100, 100, 300, 200, 20, 20, 20, 20),
       {"Q q 30", "Q z 0 1 120 100 280 120", "Q z 0 1 100 120 120 180", "Q z 0 1 120 120 280 180",
        "Q z 0 1 280 120 300 180", "Q z 0 1 120 180 280 200", "Q | 0 1 120 120 20 90 180", "Q | 0 1 280 120 20 0 90",
        "Q | 0 1 120 180 20 180 270", "Q | 0 1 280 180 20 270 360"}},
      // Top left 30, others 10: the grid's second column and row carry the
      // difference; cells beside the big corner are clipped below it.
      {"one larger corner", rounded_box(100, 100, 300, 200, 10, 10, 30, 10),
       {"Q q 30", "Q z 0 1 130 100 290 110", "Q z 0 1 130 110 290 130", "Q z 0 1 290 110 300 130",
        "Q z 0 1 100 130 110 190", "Q z 0 1 110 130 130 190", "Q z 0 1 130 130 290 190", "Q z 0 1 290 130 300 190",
        "Q z 0 1 110 190 130 200", "Q z 0 1 130 190 290 200", "Q | 0 1 130 130 30 90 180", "Q | 0 1 290 110 10 0 90", "Q | 0 1 110 190 10 180 270",
        "Q | 0 1 290 190 10 270 360"}},
  };
  for (const Case& c : cases) expect_listing(c);
}

}  // namespace
