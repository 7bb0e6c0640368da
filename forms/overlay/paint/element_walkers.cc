// The element walkers of lines, circles, rectangles, arc figures, ellipses
// and disjoint lines. Each draws with a copy of the walk's attributes, so
// what a figure routine is told (its width, its edge kind) never leaks into
// the figures after it; the rectangle's fill-or-outline choice does stay in
// the shared record, as the next pass decodes it anew.
#include "forms/overlay/paint/element_walkers.h"

#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/shapes.h"

namespace backdrop::paint {
namespace {

ShapePoint point_of(OverlayPackedPoint p) { return {p.x, p.y}; }
int32_t transparent_flag(const OverlayGdiContext& c) { return c.shapeOption == 2 ? 1 : 0; }
bool p_form(const ElementWalk& w) { return w.mode != kModeG; }
int32_t figure_result(int32_t drawn) { return drawn != 0 ? -1 : 0; }

// Circles and ellipses draw their edges: the edge kind and width stand in
// for the line's.
OverlayPrimitiveAttributes edge_copy(const OverlayPrimitiveAttributes& a) {
  OverlayPrimitiveAttributes copy = a;
  copy.lineKind = a.edgeKind;
  copy.lineWidth = a.edgeWidth;
  return copy;
}

}  // namespace

int32_t walk_line(const ElementWalk& w) {
  OverlayPackedPoint first{}, second{}, repeat{};
  uint16_t count = 0;
  uint8_t width = 0;
  OverlayLineOutput out{&first, &second, &repeat, &count, &width};
  int32_t result = fordline(w.cursor, w.remaining, w.attributes, kPassUnit, &out, w.state);
  if (result != 0) return result;
  int32_t step_x = 0, step_y = 0;
  if (count >= 2) {
    step_x = (repeat.x - first.x) / (count - 1);
    step_y = (repeat.y - first.y) / (count - 1);
  }
  OverlayPrimitiveAttributes copy = *w.attributes;
  copy.lineWidth = width;
  ShapePoint a = point_of(first), b = point_of(second);
  for (uint16_t i = 0; i < count; ++i) {
    if (DrawLineElement(w.context->dc, &a, &b, &copy, w.context) != 0) return -1;
    a = {a.x + step_x, a.y + step_y};
    b = {b.x + step_x, b.y + step_y};
  }
  return 0;
}

int32_t walk_circle(const ElementWalk& w) {
  OverlayPackedPoint centre{};
  int16_t radius = 0;
  OverlayCircleOutput out{&centre, &radius};
  int32_t result = fordcircle(w.cursor, w.remaining, w.attributes, kPassUnit, &out, w.state);
  if (result != 0 || (p_form(w) && w.mode != kModeLines)) return result;
  OverlayPrimitiveAttributes copy = edge_copy(*w.attributes);
  ShapePoint c = point_of(centre);
  return figure_result(DrawCircleElement(w.context->dc, &c, static_cast<uint16_t>(radius),
                                         transparent_flag(*w.context), &copy, w.context));
}

int32_t walk_ellipse(const ElementWalk& w) {
  OverlayPackedPoint centre{};
  int16_t rx = 0, ry = 0;
  OverlayEllipseOutput out{&centre, &rx, &ry};
  int32_t result = fordellipse(w.cursor, w.remaining, w.attributes, kPassUnit, &out, w.state);
  if (result != 0 || (p_form(w) && w.mode != kModeLines)) return result;
  OverlayPrimitiveAttributes copy = edge_copy(*w.attributes);
  ShapePoint c = point_of(centre);
  return figure_result(DrawEllipseElement(w.context->dc, &c, static_cast<uint16_t>(ry), static_cast<uint16_t>(rx),
                                          transparent_flag(*w.context), &copy, w.context));
}

int32_t walk_rectangle(const ElementWalk& w) {
  OverlayPackedPoint smallest{}, largest{};
  uint8_t drawn = 0;
  OverlayRectOutput out{&smallest, &largest, &drawn};
  OverlayPrimitiveAttributes* a = w.attributes;
  int32_t result = fordrect(w.cursor, w.remaining, a, kPassUnit, &out, w.state);
  if (result != 0) return result;
  if (p_form(w)) {
    // Pass 0 fills hatched rectangles, pass 1 outlines the plain ones.
    bool hatched = a->hatchStyle == 1;
    if (hatched != (w.mode == kModeFills)) return 0;
    a->edgeVisible = hatched ? 0 : 1;
    a->hatchStyle = hatched ? 1 : 0;
  }
  gdi::Brush* brush = nullptr;
  if (a->hatchStyle == 1) {
    brush = brush_by_hatch(a->hatchNumber, *w.context);
    if (brush == nullptr) return -1;
  }
  OverlayPrimitiveAttributes copy = *a;
  if (a->edgeKind != 0) copy.lineKind = a->edgeKind;
  if (a->edgeWidth != 0) copy.lineWidth = a->edgeWidth;
  copy.openSides = 0;
  for (int16_t& r : copy.cornerRadius) r = 0;
  ShapePoint p1 = point_of(smallest), p2 = point_of(largest);
  return figure_result(DrawBoxElement(w.context->dc, brush, transparent_flag(*w.context), &p1, &p2, &copy, w.context));
}

int32_t walk_arc_figure(const ElementWalk& w) {
  OverlayPackedPoint smallest{}, largest{};
  OverlayRectOutput out{&smallest, &largest, nullptr};
  int32_t result = fordarchatch(w.cursor, w.remaining, w.attributes, kPassUnit, &out, w.state);
  if (result != 0) return result;
  if ((p_form(w) && w.mode != kModeFills) || w.attributes->hatchStyle != 1) return 0;
  // A group that held no point has no box to fill.
  if (smallest.x > largest.x || smallest.y > largest.y) return 0;
  gdi::Brush* brush = brush_by_hatch(w.attributes->hatchNumber, *w.context);
  if (brush == nullptr) return -1;
  OverlayPrimitiveAttributes copy = *w.attributes;
  ShapePoint p1 = point_of(smallest), p2 = point_of(largest);
  return figure_result(FillBoxElement(w.context->dc, brush, transparent_flag(*w.context), &p1, &p2, &copy, w.context));
}

int32_t walk_disjoint_line(const ElementWalk& w) {
  // The group opened by escape 9 runs on from call to call.
  uint8_t in_group = 0;
  while (true) {
    OverlayPackedPoint first{}, second{};
    uint8_t drawn = 0, group_end = 0;
    int32_t junction = 0, end_code = 0;
    OverlaySegLineOutput out{&first, &second, &drawn, &junction, &end_code, &in_group, &group_end};
    int32_t result = fordsegline(w.cursor, w.remaining, w.attributes, kPassUnit, &out, w.state);
    if (result != 0) return result;
    if (group_end == 1) return 0;
    OverlayPrimitiveAttributes copy = *w.attributes;
    ShapePoint a = point_of(first), b = point_of(second);
    if (DrawSegLineElement(w.context->dc, &a, &b, &copy, w.context) != 0) return -1;
    if (in_group != 1) return 0;
  }
}

}  // namespace backdrop::paint
