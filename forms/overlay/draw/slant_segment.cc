// A slanted segment built dash by dash: flat ends as parallelograms cut
// along the nearer axis, square ends as rectangles turned with the line,
// round ends as strokes of a wide round pen.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/draw/pattern_walk.h"

namespace backdrop {

// Works in three stages: width offsets from the line's sine and cosine, a start and stop widened
// for the end style, then a walk whose drawn elements become shapes. Axis-parallel lines return 0,
// so both divisors below are nonzero.
int32_t DrawSlantSegment(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                         MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr || x1 == x2 || y1 == y2 || line->patternCount <= 0) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const LineFrame f(dc, *line);
  const int32_t sx = f.sx, sy = f.sy, P = f.P, W = f.W, end = f.end;
  const int32_t dx = travel_sign(x1, x2, sx), dy = travel_sign(y1, y2, sy);
  const double adx = std::abs(double(x2) - x1), ady = std::abs(double(y2) - y1);
  const double len = std::sqrt(adx * adx + ady * ady);
  const double cosv = adx / len, sinv = ady / len;

  auto X = int32_t(W * sinv), Y = int32_t(W * cosv);
  auto hx = int32_t(W * sinv / 2), hy = int32_t(W * cosv / 2);
  int32_t rx = X - hx, ry = Y - hy;
  // An odd width splits unevenly; 5 gives 2 and 3. Swapping the halves for opposite travel keeps
  // the wider half on the same side.
  if (dx * sx < 0) std::swap(hx, rx);
  if (dy * sy < 0) std::swap(hy, ry);
  const bool mostly_horizontal = ady < adx;
  if (end == kEndFlat) {
    // Thickness is measured along an axis, so it exceeds W: 40 across, 30 down and W 8 give 8 /
    // 0.8 = 10.
    auto T = int32_t(mostly_horizontal ? W / cosv : W / sinv);
    X = Y = T;
    hx = hy = T / 2;
    rx = ry = T - T / 2;
  }
  gdi::Point start{x1, y1}, stop{x2, y2};
  if (end != kEndFlat) {
    // Half the width is added along the line at both ends, so the pattern starts before x1, y1.
    start = {x1 - hy * dx, y1 - hx * dy};
    stop = {x2 + ry * dx, y2 + rx * dy};
  }
  double ex = double(stop.x) - start.x, ey = double(stop.y) - start.y;
  const auto B = int32_t(std::sqrt(ex * ex + ey * ey)) + 1;

  DrawObjects objects(d, record);
  objects.dash_objects(f, line->colour);
  // Each point is computed from the start, so truncation does not accumulate over dashes.
  auto A = [&](int32_t t) {
    return gdi::Point{start.x + int32_t(t * cosv * dx), start.y + int32_t(t * sinv * dy)};
  };

  PatternWalk walk(*line, P, /*pixel_minimum=*/false);
  int32_t p = 0;
  while (p < B) {
    int32_t advance = 0;
    int32_t element = walk.next(p, B, &advance);
    if (walk.drawn()) {
      gdi::Point a = A(p), b = A(p + element);
      if (end == kEndFlat) {
        gdi::Point q[4];
        if (mostly_horizontal) {
          q[0] = {a.x, a.y - hy * sy};
          q[1] = {b.x, b.y - hy * sy};
          q[2] = {b.x, q[1].y + Y * sy};
          q[3] = {a.x, q[0].y + Y * sy};
        } else {
          q[0] = {a.x - hx * sx, a.y};
          q[1] = {b.x - hx * sx, b.y};
          q[2] = {q[1].x + X * sx, b.y};
          q[3] = {q[0].x + X * sx, a.y};
        }
        d->polygon(q, 4);
      } else if (end == kEndSquare) {
        gdi::Point q0{a.x + hx * dx, a.y - hy * dy}, q1{b.x + hx * dx, b.y - hy * dy};
        gdi::Point q[4] = {q0, q1, {q1.x - X * dx, q1.y + Y * dy}, {q0.x - X * dx, q0.y + Y * dy}};
        d->polygon(q, 4);
      } else {
        // Insetting by the half widths leaves room for the round caps; the first dash's stroke
        // thus starts at x1, y1.
        gdi::Point from{a.x + hy * dx, a.y + hx * dy}, to{b.x - ry * dx, b.y - rx * dy};
        bool forward = to.x * dx >= from.x * dx && to.y * dy >= from.y * dy;
        // A cut or resumed piece too short for its caps would run backward and is skipped; a whole
        // short dash is still drawn.
        if (!walk.continued() || forward) {
          gdi::Point pts[2] = {from, to};
          d->polyline(pts, 2);
        }
      }
    }
    if (!walk.step(&p, advance, /*round_pixels=*/false)) break;
  }
  // With pattern 30, 10 and B 51, the dash at 40 is cut to 11, leaving carry 19 at index 0.
  walk.store_carry(*line);
  return 1;
}

}  // namespace backdrop
