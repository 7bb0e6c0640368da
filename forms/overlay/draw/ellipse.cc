// Circles and ellipses with axes along the page: an optional fill, then the
// outline, solid as one ellipse, dashed as sectors or round strokes laid
// along the parametric angle (the mean radius turning lengths into angles),
// or with one extended pen; kind 9 draws two concentric ellipses a third
// of the width either side.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/draw/limits.h"

namespace backdrop {
namespace {

// Draws an ellipse outline on top of its optional fill, choosing between a dash-by-dash walk and
// one extended pen by the record's geometricPen. The exported entry point checks ranges, snaps the
// radii and splits a double line into a fill pass and two solid rings, each sent through the same
// outline routines. Those work on a copy of the line record, so the resolved pattern does not
// reach the caller. Radii must carry the signs of the logical axes throughout.
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMostRoundSteps = 268;
constexpr int kMostSectorSteps = 134;

bool positive_in_device(void* dc, int32_t rx, int32_t ry) {
  int32_t s[2];
  GetAxisSigns(dc, s);
  // With the y axis pointing up, sy is -1, so ry must be negative: -50 passes, while 50 and 0
  // fail. The 64-bit product keeps the sign change from overflowing.
  return int64_t(rx) * s[0] > 0 && int64_t(ry) * s[1] > 0;
}

// The bounding box of a solid outline or a geometric pen's ellipse.
gdi::Rect outline_box(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  int32_t s[2];
  GetAxisSigns(dc, s);
  // Both callers have checked the radii, so each product is positive and the smaller coordinates
  // come first whichever way the axes point.
  return {cx - rx * s[0], cy - ry * s[1], cx + rx * s[0], cy + ry * s[1]};
}

}  // namespace

int32_t DrawEllipseOutline(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill, int32_t flags,
                           OverlayLineAttr* line, MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr) return 0;
  OverlayLineAttr work = *line;
  if (!resolve_pattern(dc, work) || !positive_in_device(dc, rx, ry)) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  int32_t s[2];
  GetAxisSigns(dc, s);
  const int32_t sx = s[0], sy = s[1];
  const int32_t P = GetPixToLog(dc);
  const int32_t W = RoundLineWidth(dc, work.width);
  const int32_t end = P >= W || work.kind == kLineSolid ? kEndRound : work.endStyle;
  // Lengths become angles by dividing by this mean radius; the floor of 1 keeps those divisions
  // defined.
  const int32_t rm = std::max((rx * sx + ry * sy) / 2, 1);
  const int32_t ri = rm - W / 2, ro = ri + W;
  const double Xr = double(rx) * sx, Yr = double(ry) * sy;
  const double a = double(W) / rm / 2;
  // Both edges scale the ellipse instead of offsetting it. Radii 60 and 40 with width 10 give rm
  // 50, ri 45 and ro 55, so the outer edge is 66 by 44 and the inner 54 by 36: the band is 12 wide
  // at the sides and 8 at top and bottom.
  const double Xo = double(rx) * ro / rm * sx, Yo = double(ry) * ro / rm * sy;
  const double Xi = double(rx) * ri / rm * sx, Yi = double(ry) * ri / rm * sy;

  if (fill != 0 && FillEllipse(dc, cx, cy, rx, ry, fill, flags, line, record) != 1) return 0;
  // Returning only after the fill lets a record of this kind request a fill alone, which the
  // double line relies on.
  if (work.kind == kLineNone) return 1;
  DrawObjects objects(d, record);
  if (work.kind == kLineSolid) {
    // The ellipse call also paints its interior, so a null brush is needed to keep the fill drawn
    // before.
    objects.brush(kBrushStyleNull, 0);
    objects.pen(kPenStyleSolid, round_pen_width(W, P), work.colour);
    d->ellipse(outline_box(dc, cx, cy, rx, ry));
    return 1;
  }
  LineFrame frame(dc, work);
  // The frame must carry the end style chosen here, so that the selected pen and brush match the
  // branch taken in the loop.
  frame.end = end;
  objects.dash_objects(frame, work.colour);
  const double step = GetArcStep(dc, W / 2 + rm);
  auto point = [&](double t, double X, double Y) {
    return gdi::Point{cx + RoundHalfAway(std::cos(t) * X), cy + RoundHalfAway(std::sin(t) * Y)};
  };
  const int32_t count = std::clamp(work.patternCount, 1, 6);
  double theta = 0;
  int32_t i = 0;
  // Dashes start at element 0 at angle 0; the last one is not cut at 2 pi.
  while (theta < kTwoPi) {
    // Elements of a pixel or less, zero and negative ones included, count as two pixels. This also
    // guarantees that theta grows and the loop ends.
    int32_t length = work.pattern[i] <= P ? 2 * P : work.pattern[i];
    double next = theta + double(length) / rm;
    if (i % 2 == 0) {
      std::vector<gdi::Point> pts;
      if (end == kEndRound) {
        int n = 0;
        // At rm 50 and width 10, a is 0.1: a dash of 20 spans 0 to 0.4, is stroked from 0.1 to
        // 0.3, and the caps fill the rest. A dash of 8 ends at 0.16, so the loop adds nothing and
        // only the point at 0.06 remains.
        for (double t = theta + a; t <= next - a && n < kMostRoundSteps; t += step, ++n)
          pts.push_back(point(t, Xr, Yr));
        pts.push_back(point(next - a, Xr, Yr));
        std::vector<gdi::Point> kept;
        for (gdi::Point p : pts) {
          RoundLinePosition(dc, &p.x);
          if (kept.empty() || !(kept.back() == p)) kept.push_back(p);
        }
        if (kept.size() == 1) kept.push_back({kept[0].x + P, kept[0].y});
        d->polyline(kept.data(), int(kept.size()));
      } else {
        int n = 0;
        std::vector<double> angles;
        for (double t = theta; t <= next && n < kMostSectorSteps; t += step, ++n) angles.push_back(t);
        for (double t : angles) pts.push_back(point(t, Xo, Yo));
        pts.push_back(point(next, Xo, Yo));
        pts.push_back(point(next, Xi, Yi));
        // Reusing the stored angles backwards gives the inner edge the same steps as the outer one
        // and closes the sector at its start.
        for (size_t j = angles.size(); j-- > 0;) pts.push_back(point(angles[j], Xi, Yi));
        d->polygon(pts.data(), int(pts.size()));
      }
    }
    theta = next;
    i = (i + 1) % count;
  }
  return 1;
}

int32_t DrawEllipseGeometric(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill,
                             int32_t flags, OverlayLineAttr* line, MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr) return 0;
  OverlayLineAttr work = *line;
  if (!resolve_pattern(dc, work) || !positive_in_device(dc, rx, ry)) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const int32_t P = GetPixToLog(dc);
  const int32_t W = RoundLineWidth(dc, work.width);
  if (fill != 0 && FillEllipse(dc, cx, cy, rx, ry, fill, flags, line, record) != 1) return 0;
  if (work.kind == kLineNone) return 1;
  uint32_t style = geometric_style(work);
  if (style == 0) return 0;
  std::vector<int32_t> entries = geometric_entries(d, work, W, P);
  DrawObjects objects(d, record);
  // Selected after FillEllipse, which may have put its own brush in the context through the
  // record.
  objects.brush(kBrushStyleNull, 0);
  if (!objects.ext_pen(style, W, work.colour, int32_t(entries.size()), entries.data())) return 0;
  d->ellipse(outline_box(dc, cx, cy, rx, ry));
  return 1;
}

}  // namespace backdrop

using namespace backdrop;

BACKDROP_API int32_t foExtEllipse(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill,
                                  int32_t flags, OverlayLineAttr* line, MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr) return 0;
  if (!coordinates_in_range({cx, cy, rx, ry}) || !width_in_range(line->width)) return 0;
  if (!positive_in_device(dc, rx, ry)) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  auto outline = [&](int32_t x, int32_t y, int32_t fill_with, OverlayLineAttr* l) {
    return l->geometricPen == 1 ? DrawEllipseGeometric(dc, cx, cy, x, y, fill_with, flags, l, record)
                                : DrawEllipseOutline(dc, cx, cy, x, y, fill_with, flags, l, record);
  };
  OverlayLineAttr work = *line;
  if (work.kind != kLineDouble) {
    // The radii snapped to the pixel grid as a point.
    int32_t snapped[2] = {rx, ry};
    RoundLinePosition(dc, snapped);
    return outline(snapped[0], snapped[1], fill, &work);
  }
  // Mapping two points and subtracting removes the origin offset, leaving the width in device
  // pixels.
  gdi::Point p[2] = {{0, 0}, {work.width, work.width}};
  d->to_device(p, 2);
  const int32_t wd = std::abs(p[1].x - p[0].x);
  // Below three pixels there is no room for two lines and a gap, so a single solid outline of the
  // full width is drawn.
  if (wd / 3 == 0) {
    work.kind = kLineSolid;
    return outline(rx, ry, fill, &work);
  }
  int32_t snapped[2] = {rx, ry};
  RoundLinePosition(dc, snapped);
  const int32_t third = wd / 3;
  gdi::Point radii = to_device(d, {snapped[0], snapped[1]});
  gdi::Point origin = to_device(d, {0, 0});
  // Radii as device lengths from the origin's pixel.
  int32_t dxr = std::abs(radii.x - origin.x), dyr = std::abs(radii.y - origin.y);
  auto logical_radii = [&](int32_t ex, int32_t ey) {
    gdi::Point l = to_logical(d, {origin.x + ex, origin.y + ey});
    gdi::Point o = to_logical(d, origin);
    int32_t s[2];
    GetAxisSigns(dc, s);
    // Mapping back may flip the sign, so the axis signs are put back on the absolute lengths; the
    // outline routines reject radii without them.
    return gdi::Point{std::abs(l.x - o.x) * s[0], std::abs(l.y - o.y) * s[1]};
  };
  // A 7 pixel line at device radius 100 has third 2: rings at 102 and 98, each 2 wide, leave a gap
  // of about 2 between them.
  gdi::Point outer = logical_radii(dxr + third, dyr + third);
  gdi::Point inner = logical_radii(dxr - third, dyr - third);
  gdi::Point t = to_logical(d, {origin.x + third, origin.y});
  gdi::Point o = to_logical(d, origin);
  const int32_t thin = std::abs(t.x - o.x);
  // The fill is done once, at the nominal radii and before both rings, which are then drawn with
  // fill 0. Filling with the outer ring would reach beyond the line's middle.
  if (fill != 0) {
    OverlayLineAttr fill_only = work;
    fill_only.kind = kLineNone;
    if (outline(snapped[0], snapped[1], fill, &fill_only) != 1) return 0;
  }
  OverlayLineAttr ring = work;
  ring.kind = kLineSolid;
  ring.width = thin;
  OverlayLineAttr second = ring;
  if (outline(outer.x, outer.y, 0, &ring) != 1) return 0;
  return outline(inner.x, inner.y, 0, &second);
}
