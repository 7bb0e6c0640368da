// Quarter arcs at the rounded corners of a box, clockwise on the device,
// continuing the dash pattern of the side before them and leaving the cut
// element for the side after. Dashes are annular sectors (flat and square
// ends) or strokes of a wide round pen (round ends).
#include <cmath>
#include <numbers>
#include <vector>

#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {
namespace {

// Walks a quarter circle from start angle to stop angle, using up pattern elements of the line
// record: even ones are drawn, odd ones only stepped over. The record is the state shared with the
// neighbouring sides: carryIndex and carryLength are read before the walk and rewritten after it,
// so the pieces of one outline must be drawn in order with the same record. With geometricPen set
// to 1, a single arc call replaces the walk and resets the carry.
constexpr double kPi = std::numbers::pi;
constexpr int kMostSteps = 32;

struct Quadrant {
  double start;  // angles counter-clockwise from the device's right, traversed downward
  double stop;
};
// Indexed by quadrant - 1: left to top, top to right, right to bottom, bottom to left. The third
// entry starts at 2 pi, not 0, because the walk runs only while theta is greater than its end.
constexpr Quadrant kQuadrants[4] = {{kPi, kPi / 2}, {kPi / 2, 0}, {2 * kPi, 3 * kPi / 2}, {3 * kPi / 2, kPi}};

}  // namespace

int32_t DrawCornerArc(void* dc, int32_t cx, int32_t cy, int32_t radius, int32_t quadrant, OverlayLineAttr* line,
                      MngObjectRecord* record) {
  if (line == nullptr || dc == nullptr || quadrant < 1 || quadrant > 4) return 0;
  if (line->kind == kLineNone) return 1;
  if (line->geometricPen == 1) return DrawCornerArcGeometric(dc, cx, cy, radius, quadrant, line, record);
  if (radius <= 0 || line->patternCount <= 0) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const LineFrame f(dc, *line);
  const int32_t sx = f.sx, sy = f.sy, P = f.P, W = f.W, end = f.end;
  const double r = radius;
  // An odd index means the arc begins in a gap. With a pen this wide the whole corner is left
  // blank and the carry passes on unchanged.
  if (line->carryIndex % 2 != 0 && W >= radius) return 1;
  const int32_t hw = W / 2;
  // The two edges stay exactly W apart for odd widths too: width 5 at radius 20 gives hw 2, inner
  // edge 18, outer edge 23.
  const double ri = r - hw, ro = r + (W - hw);
  const Quadrant q = kQuadrants[quadrant - 1];
  if (W % 2 != 0 && end != kEndRound) {
    if (quadrant == 1) cx += sx, cy += sy;
    if (quadrant == 2) cy += sy;
    if (quadrant == 4) cx += sx;
  }
  const bool solid = line->kind == kLineSolid;
  const int32_t count = solid ? 1 : std::clamp(line->patternCount, 1, 6);
  const int32_t solid_length = int32_t(r * kPi / 2);
  auto element_at = [&](int32_t i) { return std::max(solid ? solid_length : line->pattern[i], 1); };
  const double a = double(W) / r / 2;

  DrawObjects objects(d, record);
  objects.dash_objects(f, line->colour);
  const int32_t old_carry = line->carryLength;
  const int32_t arc_length = int32_t(ro * kPi / 2);
  // W < ro amounts to W / 2 < radius. For wider pens the current element is given the whole arc
  // length instead of its carried rest.
  int32_t k = W < ro ? std::max(line->carryLength, 0) : arc_length;
  int32_t i = solid ? 0 : (line->carryIndex >= 0 && line->carryIndex < count ? line->carryIndex : 0);
  const double step = GetArcStep(dc, int32_t(ro));
  auto point = [&](double t, double rho) {
    return gdi::Point{cx + RoundHalfAway(std::cos(t) * rho) * sx, cy - RoundHalfAway(std::sin(t) * rho) * sy};
  };

  double theta = q.start, last = q.stop;
  if (end == kEndRound) {
    // Round strokes are inset by a at both ends to leave room for the caps. Widening the range by
    // a cancels that at the corners, so the pen's centre can start on q.start and stop on q.stop.
    theta = q.start + a;
    last = q.stop - a;
    if (k != 0 && i % 2 != 0) {
      // A carried gap is skipped before the loop: 6 units at radius 20 move the start on by 0.3
      // radians.
      theta = q.start - k / r;
      k = 0;
      i = (i + 1) % count;
    } else if (k != 0) {
      int32_t drawn = element_at(i) - k;
      if (drawn < hw) {
        theta = q.start - (hw - drawn) / r;
      } else {
        // 2 * a equals W / r, so the added W offsets the widened start and the inset, and the
        // stroke's centre line ends k / r past q.start.
        k += W;
      }
    }
  }
  bool cut = false;
  double overshoot = 0;
  while (theta > last) {
    int32_t element = k != 0 ? k : element_at(i);
    k = 0;
    double next = theta - element / r;
    if (next <= last || solid) {
      cut = true;
      overshoot = q.stop - next;
      next = last;
    }
    if (i % 2 == 0) {
      std::vector<gdi::Point> pts;
      if (end == kEndRound) {
        int n = 0;
        for (double t = theta - a; t > next + a && n < kMostSteps; t -= step, ++n) pts.push_back(point(t, r));
        pts.push_back(point(next + a, r));
        for (gdi::Point& p : pts) RoundLinePosition(dc, &p.x);
        std::vector<gdi::Point> kept;
        for (const gdi::Point& p : pts)
          if (kept.empty() || !(kept.back() == p)) kept.push_back(p);
        // Snapping can merge a short dash into one point; a second point one pixel along gives
        // polyline a segment to draw.
        if (kept.size() == 1) kept.push_back({kept[0].x + P * sx, kept[0].y});
        d->polyline(kept.data(), int(kept.size()));
      } else {
        int n = 0;
        for (double t = theta; t > next && n < kMostSteps; t -= step, ++n) pts.push_back(point(t, ro));
        pts.push_back(point(next, ro));
        std::vector<gdi::Point> inner;
        inner.push_back(point(next, ri));
        n = 0;
        for (double t = theta; t > next && n < kMostSteps; t -= step, ++n) inner.push_back(point(t, ri));
        // Inner points back toward the start: reverse all but the first.
        pts.push_back(inner[0]);
        // For steps t0 and t1 the polygon runs outer t0, t1, next, then inner next, t1, t0, so its
        // edges do not cross.
        for (size_t j = inner.size(); j-- > 1;) pts.push_back(inner[j]);
        d->polygon(pts.data(), int(pts.size()));
      }
    }
    theta = next;
    i = (i + 1) % count;
    if (cut) break;
  }
  int32_t carry = 0;
  if (cut && overshoot != 0) {
    // Pattern 10, 5 at radius 20 with flat ends: the arc is 31.4 long, the dash begun at 30 would
    // end at 40, and the 8.6 left over is carried as 9. The loop has already advanced i, so it is
    // stepped back to the cut dash. An overshoot of exactly 0 keeps the advanced index.
    carry = RoundHalfAway(overshoot * r);
    if (carry == 0) carry = 1;
    i = i == 0 ? count - 1 : i - 1;
    if (carry < 1 || solid) carry = 0;
  }
  if (W < ro) {
    line->carryLength = carry;
  } else {
    // Width 50 at radius 20 gives ro 45, arc_length 70 and over 5. An old carry of 80 exceeds 75,
    // so 10 remains; a smaller one leaves 5.
    int32_t over = int32_t(W - ro);
    line->carryLength = arc_length + over < old_carry ? old_carry - arc_length : over;
  }
  line->carryIndex = i;
  return 1;
}

int32_t DrawCornerArcGeometric(void* dc, int32_t cx, int32_t cy, int32_t radius, int32_t quadrant,
                               OverlayLineAttr* line, MngObjectRecord* record) {
  if (line == nullptr || dc == nullptr || quadrant < 1 || quadrant > 4) return 0;
  if (line->kind == kLineNone) return 1;
  gdi::DeviceContext* d = dc_of(dc);
  uint32_t style = geometric_style(*line);
  if (style == 0) return 0;
  int32_t s[2];
  GetAxisSigns(dc, s);
  const int32_t sx = s[0], sy = s[1], r = radius;
  const int32_t P = GetPixToLog(dc);
  const int32_t W = RoundLineWidth(dc, line->width);
  std::vector<int32_t> entries = geometric_entries(d, *line, W, P);
  DrawObjects objects(d, record);
  if (!objects.ext_pen(style, W, line->colour, int32_t(entries.size()), entries.data())) return 0;
  const gdi::Rect box{cx - r * sx, cy - r * sy, cx + r * sx, cy + r * sy};
  // Each pair runs counter-clockwise on the device, against the dashed walk, because that is GDI's
  // default arc direction.
  const gdi::Point ends[4][2] = {{{cx, cy - r * sy}, {cx - r * sx, cy}},
                                 {{cx + r * sx, cy}, {cx, cy - r * sy}},
                                 {{cx, cy + r * sy}, {cx + r * sx, cy}},
                                 {{cx - r * sx, cy}, {cx, cy + r * sy}}};
  d->arc(box, ends[quadrant - 1][0], ends[quadrant - 1][1]);
  line->carryLength = 0;
  line->carryIndex = 0;
  return 1;
}

}  // namespace backdrop
