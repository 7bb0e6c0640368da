// Circles and ellipses. Only the G form fills them; the P form draws their
// outlines. The direct path draws a circle too small for its line as a dot.
#include <algorithm>

#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/pens.h"
#include "forms/overlay/paint/shapes.h"

namespace backdrop::paint {
namespace {

// Added to both ends of the box on each axis, so it moves the ellipse without resizing it; dots
// and the yDown path go without it.
constexpr int32_t kDirectBoxShift = 6;

// The pen is built from lineKind and lineWidth, so callers must first put the edge's values there,
// as edge_copy does.
int32_t draw_round(gdi::DeviceContext* dc, ShapePoint centre, int32_t rx, int32_t ry, bool circle, int32_t flag,
                   const OverlayPrimitiveAttributes& f, OverlayGdiContext& c) {
  bool filled = c.bodyForm == 2 && f.hatchStyle == 1;
  gdi::Brush* brush = filled ? brush_by_hatch(f.hatchNumber, c) : gdi::stock_null_brush();
  if (brush == nullptr) return -1;
  if (c.yDown == 1) {
    int32_t fill = 0;
    if (filled) {
      // The brush stays selected on return; the restore in p_foprintgdi undoes it.
      if (dc->select(brush) == nullptr) return -1;
      dc->set_text_color(colour_by_index(f.fillColour, c));
      fill = kFillSelectedBrush;
    }
    OverlayLineAttr line = line_record(f, c, Figure::kRound);
    foExtEllipse(dc, centre.x, centre.y, rx, ry, fill, flag ? 1 : 0, &line, &c.objectCache);
    return 0;
  }
  PenSlot pen;
  if (CreateLinePen(&pen, dc, f.lineKind, f.lineWidth, f.outlineColour, f.lineEnd2, &c) != 0) return -1;
  // With radius 10, a width of 9 gives a dot and 8 an ellipse; radius 0 always gives a dot.
  if (circle && f.lineWidth >= rx - 1) {
    DrawSingleLine(dc, centre, centre);
  } else {
    if (filled) dc->set_text_color(colour_by_index(f.fillColour, c));
    gdi::Object* previous = dc->select(brush);
    // Y is negated, which swaps the order of the edges: centre 1000 and ry 200 give -806 and
    // -1206, so min and max sort them.
    int32_t top = -(centre.y - ry + kDirectBoxShift), bottom = -(centre.y + ry + kDirectBoxShift);
    dc->ellipse({centre.x - rx + kDirectBoxShift, std::min(top, bottom), centre.x + rx + kDirectBoxShift,
                 std::max(top, bottom)});
    if (previous != nullptr) dc->select(previous);
  }
  // Both the dot and the ellipse come through here, so the pen is released once, and a failed
  // release fails the figure.
  return ReleasePen(&pen, dc) == 0 ? 0 : -1;
}

}  // namespace

int32_t DrawCircleElement(gdi::DeviceContext* dc, const ShapePoint* centre, uint16_t radius, int32_t flag,
                          const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (dc == nullptr || centre == nullptr || f == nullptr || c == nullptr) return -1;
  return draw_round(dc, *centre, radius, radius, true, flag, *f, *c);
}

// The vertical radius comes first here, but draw_round takes the horizontal one first.
int32_t DrawEllipseElement(gdi::DeviceContext* dc, const ShapePoint* centre, uint16_t radius_y, uint16_t radius_x,
                           int32_t flag, const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (dc == nullptr || centre == nullptr || f == nullptr || c == nullptr) return -1;
  return draw_round(dc, *centre, radius_x, radius_y, false, flag, *f, *c);
}

}  // namespace backdrop::paint
