// A horizontal or vertical segment built dash by dash: flat and square ends
// fill a rectangle per dash, round ends stroke each dash with a wide round
// pen. Positions stay on whole device pixels so long dashed lines do not
// drift, and the element cut at the segment's end is left in the record's
// carry for the next segment of the figure.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/draw/pattern_walk.h"

namespace backdrop {

int32_t DrawAxisSegment(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                        MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr || line->patternCount <= 0) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const LineFrame f(dc, *line);
  const int32_t sx = f.sx, sy = f.sy, P = f.P, W = f.W, end = f.end;
  const int32_t dx = travel_sign(x1, x2, sx), dy = travel_sign(y1, y2, sy);
  int32_t h1 = W / 2, h2 = W - h1;
  const bool horizontal = y1 == y2;
  const int32_t dir = horizontal ? dx : dy;
  int32_t& a0 = horizontal ? x1 : y1;
  int32_t& a1 = horizontal ? x2 : y2;

  if (end == kEndRound) {
    if (dx * sx < 0 || dy * sy < 0) std::swap(h1, h2);
    a0 -= h1 * dir;
    a1 += h2 * dir;
  } else if (end == kEndSquare) {
    bool forward = horizontal ? dx * sx > 0 : dy * sy > 0;
    a0 -= (forward ? h1 : h2) * dir;
    a1 += (forward ? h2 : h1) * dir;
  }
  const int32_t length = std::max(a0, a1) - std::min(a0, a1);

  DrawObjects objects(d, record);
  const bool rectangles = end != kEndRound;
  const bool edge = (line->edgeLine & 1) != 0;
  gdi::Brush* fill = nullptr;
  if (rectangles) {
    fill = objects.fill_brush(line->colour);
    if (edge) {
      objects.pen(kPenStyleSolid, 1, line->colour);
    } else {
      objects.pen(kPenStyleNull, 1, 0);
    }
  } else {
    objects.pen(kPenStyleSolid, round_pen_width(W, P), line->colour);
  }

  // Across the line: from h1 on the near side to W further.
  const int32_t across_sign = horizontal ? dy : dx;
  const int32_t across0 = (horizontal ? y1 : x1) - h1 * across_sign;
  const int32_t across1 = across0 + W * across_sign;
  const int32_t centre = horizontal ? y1 : x1;
  auto at = [&](int32_t along, int32_t across) {
    return horizontal ? gdi::Point{along, across} : gdi::Point{across, along};
  };

  PatternWalk walk(*line, P, /*pixel_minimum=*/true);
  int32_t p = 0;
  while (p < length) {
    int32_t advance = 0;
    int32_t element = walk.next(p, length, &advance);
    if (walk.drawn()) {
      int32_t from = a0 + p * dir, to = a0 + (p + element) * dir;
      if (rectangles) {
        if (edge) {
          d->move_to(at(from + 8 * dir, across0));
          d->line_to(at(to - 8 * dir, across0));
        }
        gdi::Point c0 = at(from, across0), c1 = at(to, across1);
        if (fill != nullptr) d->fill_rect({c0.x, c0.y, c1.x, c1.y}, fill);
      } else {
        int32_t inner = element - h1 - h2;
        bool skip = false;
        int32_t s0 = p + h1, s1 = p + element - h2;
        if (inner < P) {
          if (walk.continued() && inner < 0) skip = true;
          s1 = s0 + P;
        }
        if (!skip) {
          gdi::Point pts[2] = {at(a0 + s0 * dir, centre), at(a0 + s1 * dir, centre)};
          d->polyline(pts, 2);
        }
      }
    } else if (rectangles) {
      advance = std::max(advance, W + P);
    }
    if (!walk.step(&p, advance, /*round_pixels=*/true)) break;
  }
  walk.store_carry(*line);
  return 1;
}

}  // namespace backdrop
