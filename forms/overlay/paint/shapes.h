// The figure routines of the GDI plug-in. Each draws one decoded figure in
// overlay logical units (1/1440 inch): with yDown 1 through the backdropcore
// primitives (y as given), otherwise with pens, brushes and polygons of its
// own (every y negated, for the upward twips mapping). Results: 0, or -1 for
// a null argument, a missing brush, or a pen or brush that cannot be made
// or selected; the primitives' own results are not looked at.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

struct ShapePoint {
  int32_t x;
  int32_t y;
};

// What a line record is made for. Lines, segment lines and box outlines
// take lineEnd and the extended line type; rectangles, circles, ellipses
// and box fills lineEnd2 and the extended edge type. Only lines and
// segment lines are drawn whatever edgeVisible says; circles, ellipses and
// fills leave out the edge lines of rectangular dashes.
enum class Figure { kLine, kBoxOutline, kRectangle, kRound, kFill };

OverlayLineAttr line_record(const OverlayPrimitiveAttributes& f, const OverlayGdiContext& c, Figure figure);
// The box record: open sides filtered, the radii in the drawing order
// (top-left, top-right, bottom-right, bottom-left) or all 0.
OverlayBoxAttr box_record(const OverlayPrimitiveAttributes& f, bool with_radii);
// The drawn width: twice the half width, 1 for 0.
inline int32_t drawn_width(uint8_t half) { return half == 0 ? 1 : 2 * half; }

int32_t DrawLineElement(gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2,
                        const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);
int32_t DrawSegLineElement(gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2,
                           const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);
int32_t FillBoxElement(gdi::DeviceContext* dc, gdi::Brush* brush, int32_t flag, const ShapePoint* p1,
                       const ShapePoint* p2, const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);
int32_t DrawBoxOutlineElement(gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2, int32_t flag,
                              const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);
int32_t DrawBoxElement(gdi::DeviceContext* dc, gdi::Brush* brush, int32_t flag, const ShapePoint* p1,
                       const ShapePoint* p2, const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);
int32_t DrawCircleElement(gdi::DeviceContext* dc, const ShapePoint* centre, uint16_t radius, int32_t flag,
                          const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);
int32_t DrawEllipseElement(gdi::DeviceContext* dc, const ShapePoint* centre, uint16_t radius_y, uint16_t radius_x,
                           int32_t flag, const OverlayPrimitiveAttributes* f, OverlayGdiContext* c);

inline bool usable_figure(const gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2,
                          const OverlayPrimitiveAttributes* f, const OverlayGdiContext* c) {
  return dc != nullptr && p1 != nullptr && p2 != nullptr && f != nullptr && c != nullptr;
}

// From the first point to the second, y negated; equal points draw a dot
// of one device pixel. The result is 0.
int32_t DrawSingleLine(gdi::DeviceContext* dc, ShapePoint p1, ShapePoint p2);

}  // namespace backdrop::paint
