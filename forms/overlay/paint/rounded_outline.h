// The outline of a box with rounded corners and open sides as a point list:
// straight sides joined by quarter circles, for the figure routines that
// draw boxes with polygons and polylines of their own.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace backdrop::paint {

struct OutlinePoint {
  int32_t x;
  int32_t y;
};

// Room of an outline: 1,000 points and the (0, 0) written behind the last.
inline constexpr int kOutlineCapacity = 1001;
inline constexpr int kOutlinePoints = 1000;

// Appends the quarter circle of radius r in corner `kind` (0 to 3) of the
// rectangle A, B spans. `*count` is the index the first point is written
// at; the points follow it, and the end point is written behind the last
// one counted (the caller decides whether it stays). The new count; the
// count unchanged for r 0 or another kind; -1 when an arc point would be
// the 1,001st. Radii of 1 to 4 give the first and the end point only.
int32_t CornerArcPoints(OutlinePoint* points, int32_t* count, OutlinePoint a, OutlinePoint b, uint16_t r,
                        int32_t kind);

// The outline of the box p1 (smaller corner) to p2 with the figure's open
// sides, corner radii, line width and edge visibility: the number of
// points, or -1 for a null argument or more than 1,000 points.
int16_t RoundedBoxOutline(OutlinePoint* points, OutlinePoint p1, OutlinePoint p2,
                          const OverlayPrimitiveAttributes* f);

}  // namespace backdrop::paint
