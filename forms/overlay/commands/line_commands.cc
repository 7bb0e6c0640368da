// Straight lines (a line primitive, possibly repeated) and the segments of
// a disjoint polyline: the pen, the dash pattern and one polyline per line,
// or, for a slanted line, one per dot of its width.
#include <algorithm>

#include "forms/overlay/commands/line_rules.h"

namespace backdrop::commands {
namespace {

bool junction_is(int32_t junction, std::initializer_list<int32_t> codes) {
  return std::find(codes.begin(), codes.end(), junction) != codes.end();
}

}  // namespace

// Dash pattern and pen are written once and serve every repeat of the line. A decoder failure
// returns before any byte is written.
int32_t fovdline(const ConverterCall& call) {
  OverlayPackedPoint p1{}, p2{}, p3{};
  uint16_t count = 0;
  uint8_t width = 0;
  OverlayLineOutput out{&p1, &p2, &p3, &count, &width};
  if (int32_t r = fordline(call.cursor, call.remaining, call.attributes, call.resolution, &out, call.state); r != 0) {
    return r;
  }
  int32_t w = odd_width(width);
  int32_t n = count;
  // Taken before order_ends, which can change p1. With n 4, p1.x 100 and p3.x 400 the step is 100
  // dots; a count below 2 would divide by zero or less.
  int32_t dx = n >= 2 ? (p3.x - p1.x) / (n - 1) : 0;
  int32_t dy = n >= 2 ? (p3.y - p1.y) / (n - 1) : 0;
  LineKinds kinds;
  fovdlinekind(call, kinds, DashUse::kPolyline, w);
  uint8_t direction = call.attributes->primitiveCode;
  int32_t copies = 1;
  // A slanted line of width 5 becomes five one-dot copies, so h below is 0.
  if (direction == 3) {
    copies = w;
    w = 1;
  } else {
    order_ends(p1, p2);
  }
  write_pen(*call.out, w, 1);
  int32_t h = half_width(w);
  int32_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  for (int32_t i = 0; i < n; ++i) {
    int32_t ex = x2, ey = y2;
    // The pen's round ends reach past the points, so both ends move inward: with w 5, (100, 50) to
    // (300, 50) is drawn from (102, 52) to (298, 52).
    if (direction == 1) ex -= h, ey += h;
    if (direction == 2) ex += h, ey -= h;
    write_copies(*call.out, kinds.line, copies, x1 + h, y1 + h, ex, ey);
    if (!call.out->ok()) break;
    x1 += dx, y1 += dy, x2 += dx, y2 += dy;
  }
  return written(call);
}

// Segments gather in one writer, so a decoder error on a later one also loses those before it: the
// caller appends nothing on a negative result.
int32_t fovdsegline(const ConverterCall& call) {
  // The junction and end codes of the last escape 9 of this call.
  int32_t junction = 0, end_code = 0;
  uint8_t more = 0;
  do {
    OverlayPackedPoint s{}, t{};
    uint8_t drawn = 0, group_end = 0;
    OverlaySegLineOutput out{&s, &t, &drawn, &junction, &end_code, &more, &group_end};
    int32_t r = fordsegline(call.cursor, call.remaining, call.attributes, call.resolution, &out, call.state);
    if (r != 0) return r;
    if (group_end == 1) break;
    order_ends(s, t);
    int32_t lw = call.attributes->lineWidth;
    uint8_t direction = call.attributes->primitiveCode;
    int32_t w = direction == 3 ? 1 : odd_width(lw);
    int32_t copies = direction == 3 ? odd_width(lw) : 1;
    LineKinds kinds;
    fovdlinekind(call, kinds, DashUse::kPolyline, w);
    write_pen(*call.out, w, 1);
    int32_t h = half_width(w);
    int32_t x1 = s.x, y1 = s.y, x2 = t.x, y2 = t.y;
    bool end_drawn_short = end_code == 0x70 || end_code == 0x80;
    if (direction == 1) {
      // Zero for widths 1 to 12. Beyond that the pen stays at 11, and width 15 gives 7 - 5 = 2
      // dots.
      int32_t shift = (lw % 2 == 1 ? (lw - 1) / 2 : lw / 2 - 1) - h;
      y1 -= shift, y2 -= shift;
      x1 += h;
      // With lw 5 and h 2, an x2 of 300 becomes 297 when shortened, else 298.
      x2 = end_drawn_short && !junction_is(junction, {0x900, 0x300, 0xB00}) ? x2 - lw + h : x2 - h;
    } else if (direction == 2) {
      int32_t shift = (lw + 1) / 2 - 1 - h;
      x1 -= shift, x2 -= shift;
      y1 += h;
      y2 = end_drawn_short && !junction_is(junction, {0xD00, 0x900, 0xC00}) ? y2 - lw + h : y2 - h;
    }
    write_copies(*call.out, kinds.line, copies, x1, y1, x2, y2);
    // The refusal is remembered by the writer, so the result is -4 even though earlier segments
    // fitted.
    if (!call.out->ok()) break;
  } while (more == 1);
  return written(call);
}

}  // namespace backdrop::commands
