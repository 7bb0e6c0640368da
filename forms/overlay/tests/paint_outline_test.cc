// Rounded box outlines and their corner arcs: the points of closed and
// open boxes, insets by the line width, radii limited to the box, arcs too
// small for an angle step, and the 1,001 points of the caller's array never
// exceeded (the arrays here are heap blocks of exactly that size).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "forms/overlay/paint/rounded_outline.h"

namespace {

using backdrop::paint::CornerArcPoints;
using backdrop::paint::kOutlineCapacity;
using backdrop::paint::OutlinePoint;
using backdrop::paint::RoundedBoxOutline;

using Points = std::vector<std::pair<int32_t, int32_t>>;

OverlayPrimitiveAttributes box(uint8_t open_sides = 0, int16_t radius = 0, uint8_t width = 0, uint8_t visible = 0) {
  OverlayPrimitiveAttributes f{};
  f.openSides = open_sides;
  f.lineWidth = width;
  f.edgeVisible = visible;
  for (int16_t& r : f.cornerRadius) r = radius;
  return f;
}

struct Outline {
  std::unique_ptr<OutlinePoint[]> points{new OutlinePoint[kOutlineCapacity]};
  int16_t n = 0;
  Points list() const {
    Points out;
    for (int i = 0; i < n; ++i) out.push_back({points[i].x, points[i].y});
    return out;
  }
};

Outline outline(OutlinePoint p1, OutlinePoint p2, const OverlayPrimitiveAttributes& f) {
  Outline o;
  o.n = RoundedBoxOutline(o.points.get(), p1, p2, &f);
  return o;
}

TEST(RoundedOutline, SquareBoxesByTheirOpenSides) {
  struct Case {
    uint8_t open_sides;
    Points points;
  } cases[] = {
      {0, {{10, 20}, {110, 20}, {110, 220}, {10, 220}, {10, 20}}},
      {1, {{110, 20}, {110, 220}, {10, 220}, {10, 20}}},    // side 1 open: sides 2, 3, 4
      {52, {{10, 20}, {110, 20}, {110, 220}}},              // sides 3 and 4 open: 1, 2
      {33, {{110, 220}, {10, 220}, {10, 20}}},              // sides 1 and 2 open: 3, 4 drawn
      {35, {{10, 220}, {10, 20}, {110, 20}}},               // sides 2 and 3 open: 4, 1
      {0x11, {{10, 20}, {110, 20}, {110, 220}, {10, 220}, {10, 20}}},  // any other code: closed
  };
  for (const Case& c : cases) {
    Outline o = outline({10, 20}, {110, 220}, box(c.open_sides));
    EXPECT_EQ(o.list(), c.points) << int(c.open_sides);
    EXPECT_EQ(o.points[o.n].x, 0);
    EXPECT_EQ(o.points[o.n].y, 0) << "closed by (0, 0)";
  }
}

TEST(RoundedOutline, InsetByTheLineWidthOnlyWhenTheEdgeIsVisible) {
  EXPECT_EQ(outline({0, 0}, {100, 100}, box(0, 0, 5, 0)).list()[0], (std::pair<int32_t, int32_t>{0, 0}));
  Outline inset = outline({0, 0}, {100, 100}, box(0, 0, 5, 1));
  EXPECT_EQ(inset.list(), (Points{{5, 5}, {95, 5}, {95, 95}, {5, 95}, {5, 5}}));
}

TEST(RoundedOutline, CornersAreQuarterCirclesWithinTheBox) {
  // Radius 100 in a box 1,000 by 50: limited to the height.
  OverlayPrimitiveAttributes f = box();
  f.cornerRadius[0] = 100;
  Outline o = outline({0, 0}, {1000, 50}, f);
  ASSERT_GT(o.n, 5);
  for (int i = 0; i < o.n; ++i) {
    EXPECT_GE(o.points[i].x, 0);
    EXPECT_LE(o.points[i].x, 1000);
    EXPECT_GE(o.points[i].y, 0);
    EXPECT_LE(o.points[i].y, 50);
  }
  // The corner point itself is cut away; every arc point lies on its circle.
  for (int i = 0; i < o.n; ++i) {
    EXPECT_FALSE(o.points[i].x == 1000 && o.points[i].y == 0) << i;
    if (o.points[i].x > 950 && o.points[i].y < 50) {
      double d = std::hypot(o.points[i].x - 950.0, o.points[i].y - 50.0);
      EXPECT_NEAR(d, 50, 1.5) << i;
    }
  }
  EXPECT_EQ(o.list().front(), o.list().back()) << "a closed outline ends where it began";
}

TEST(CornerArcs, PointCountsByRadius) {
  struct Case {
    uint16_t r;
    int32_t least, most;  // points counted, the end point not among them
  } cases[] = {
      {0, 0, 0},        // nothing
      {3, 1, 1},        // under 5: the first point, the end point behind it
      {50, 11, 12},     // ten angle steps of (pi/2)/10
      {1200, 81, 82},   // k = 3: eighty steps of (pi/2)/240 x 3
  };
  for (const Case& c : cases) {
    std::unique_ptr<OutlinePoint[]> points(new OutlinePoint[kOutlineCapacity]);
    int32_t count = 0;
    int32_t n = CornerArcPoints(points.get(), &count, {0, 0}, {2000, 2000}, c.r, 0);
    EXPECT_GE(n, c.least) << c.r;
    EXPECT_LE(n, c.most) << c.r;
    EXPECT_EQ(count, n) << c.r;
    if (c.r != 0) {
      EXPECT_EQ((std::pair{points[0].x, points[0].y}), (std::pair<int32_t, int32_t>{0, c.r})) << "first point";
      EXPECT_EQ((std::pair{points[n].x, points[n].y}), (std::pair<int32_t, int32_t>{c.r, 0})) << "end point";
    }
  }
  std::unique_ptr<OutlinePoint[]> points(new OutlinePoint[kOutlineCapacity]);
  int32_t count = 0;
  EXPECT_EQ(CornerArcPoints(points.get(), &count, {0, 0}, {10, 10}, 10, 4), 0) << "no such corner";
}

TEST(CornerArcs, NeverPastTheThousandAndFirstPoint) {
  std::unique_ptr<OutlinePoint[]> points(new OutlinePoint[kOutlineCapacity]);
  for (int32_t start : {990, 999, 1000}) {
    int32_t count = start;
    EXPECT_EQ(CornerArcPoints(points.get(), &count, {0, 0}, {600, 600}, 500, 2), -1) << start;
  }
  // Radii of 1 to 4 need two places: from 999 on the end point is the 1,001st.
  int32_t count = 999;
  EXPECT_EQ(CornerArcPoints(points.get(), &count, {0, 0}, {5, 5}, 4, 1), 1000);
  count = 1000;
  EXPECT_EQ(CornerArcPoints(points.get(), &count, {0, 0}, {5, 5}, 4, 1), -1);
}

}  // namespace
