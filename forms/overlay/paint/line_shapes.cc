// Lines and segment lines. An overlay line lies beside its two points, the
// width running toward larger coordinates, so the primitive path moves the
// points by half the drawn width; a segment line's points are its middle.
// The direct path lays the width as one-pixel pieces side by side.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "forms/overlay/paint/pens.h"
#include "forms/overlay/paint/shapes.h"

namespace backdrop::paint {
namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and mirrored lines move by equal
// amounts.
int32_t nearest(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The points and the stepping of the direct path's pieces.
struct Pieces {
  ShapePoint a, b;
  ShapePoint step;   // (0, 1) or (1, 0)
  int32_t pixel;     // logical units of one device pixel along the step
};

Pieces pieces_of(gdi::DeviceContext* dc, ShapePoint p1, ShapePoint p2, uint8_t code) {
  // Ordering x and y separately suits level and upright lines (codes 1 and 2) only. A slanted line
  // from (0, 10) to (10, 0) would become (0, 0) to (10, 10), which is why the branch below puts
  // the original points back.
  Pieces p{{std::min(p1.x, p2.x), std::min(p1.y, p2.y)}, {std::max(p1.x, p2.x), std::max(p1.y, p2.y)}, {0, 1}, 1};
  if (code == 2) p.step = {1, 0};
  if (code != 1 && code != 2) {
    // Slanted, and codes outside 1 to 3: by the direction of the points.
    p.a = p1;
    p.b = p2;
    p.step = std::abs(p2.y - p1.y) < std::abs(p2.x - p1.x) ? ShapePoint{0, 1} : ShapePoint{1, 0};
  }
  int32_t dpi = dc->is_metafile() ? 1440
                                  : dc->device_cap(p.step.y != 0 ? gdi::DeviceCap::kPixelsPerInchY
                                                                 : gdi::DeviceCap::kPixelsPerInchX);
  // Logical units are 1440 to the inch: 600 dots per inch give 2 units a pixel, and a metafile
  // gives 1. Above 1440 dots the division yields 0, and the minimum of 1 keeps draw_pieces from
  // dividing by zero and from stepping in place.
  p.pixel = dpi > 0 ? std::max(1, 1440 / dpi) : 1;
  return p;
}

int32_t draw_pieces(gdi::DeviceContext* dc, Pieces p, int32_t w2, const OverlayPrimitiveAttributes& f,
                    const OverlayGdiContext& c) {
  PenSlot pen;
  if (CreateThinPen(&pen, dc, f.lineKind, p.pixel / 2, f.outlineColour, &c) != 0) return -1;
  // A width of 20 at 2 units a pixel takes 10 pieces. The division drops a remainder, and a line
  // thinner than one pixel still gets one piece.
  int32_t n = std::max(1, w2 / p.pixel);
  for (int32_t i = 0; i < n; ++i) {
    DrawSingleLine(dc, p.a, p.b);
    p.a = {p.a.x + p.step.x * p.pixel, p.a.y + p.step.y * p.pixel};
    p.b = {p.b.x + p.step.x * p.pixel, p.b.y + p.step.y * p.pixel};
  }
  return ReleasePen(&pen, dc) == 0 ? 0 : -1;
}

int32_t primitive_line(gdi::DeviceContext* dc, ShapePoint a, ShapePoint b, const OverlayPrimitiveAttributes& f,
                       OverlayGdiContext& c) {
  OverlayLineAttr line = line_record(f, c, Figure::kLine);
  foExtLine(dc, a.x, a.y, b.x, b.y, &line, &c.objectCache);
  return 0;
}

}  // namespace

int32_t DrawLineElement(gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2,
                        const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (!usable_figure(dc, p1, p2, f, c)) return -1;
  // Coinciding points draw nothing and count as success; this also keeps the length below from
  // being 0.
  if (p1->x == p2->x && p1->y == p2->y) return 0;
  int32_t w2 = drawn_width(f->lineWidth);
  // With y negated the pieces start at the points themselves and step toward larger coordinates,
  // so no shift by half the width is needed.
  if (c->yDown != 1) return draw_pieces(dc, pieces_of(dc, *p1, *p2, f->primitiveCode), w2, *f, *c);
  ShapePoint a = *p1, b = *p2;
  int32_t dx = b.x - a.x, dy = b.y - a.y, h = w2 / 2;
  if (dy == 0) {
    a.y += h;
    b.y += h;
  } else if (dx == 0) {
    a.x += h;
    b.x += h;
  } else {
    // The squares are taken in double because long lines would overflow 32 bits.
    double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (f->lineEnd == kEndFlat) {
      // Flat ends shift along one axis only, the one the line runs less along. For width 20, dx 40
      // and dy 30 the length is 50, and both y values grow by 10 * 40 / 50 = 8.
      if (std::abs(dy) < std::abs(dx)) {
        int32_t o = nearest(w2 / 2.0 * std::abs(dx) / length);
        a.y += o;
        b.y += o;
      } else {
        int32_t o = nearest(w2 / 2.0 * std::abs(dy) / length);
        a.x += o;
        b.x += o;
      }
    } else {
      // Other ends shift on both axes, each by the other axis's share of the length: the same line
      // moves by 6 in x and 8 in y, with signs following the direction from the first point to the
      // second.
      int32_t ox = nearest(h * std::abs(dy) / length), oy = nearest(h * std::abs(dx) / length);
      int32_t sx = a.x <= b.x ? 1 : -1, sy = a.y <= b.y ? 1 : -1;
      a = {a.x + ox * sx, a.y + oy * sy};
      b = {b.x + ox * sx, b.y + oy * sy};
    }
  }
  return primitive_line(dc, a, b, *f, *c);
}

int32_t DrawSegLineElement(gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2,
                           const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (!usable_figure(dc, p1, p2, f, c)) return -1;
  if (p1->x == p2->x && p1->y == p2->y) return 0;
  // The primitive centres its width on the points, so they go in unmoved.
  if (c->yDown == 1) return primitive_line(dc, *p1, *p2, *f, *c);
  int32_t w2 = drawn_width(f->lineWidth);
  Pieces p = pieces_of(dc, *p1, *p2, f->primitiveCode);
  int32_t dx = std::abs(p2->x - p1->x), dy = std::abs(p2->y - p1->y);
  ShapePoint back{0, 0};
  if (f->primitiveCode == 1) {
    // The pieces grow from their start toward larger coordinates, so the start goes back by half
    // the width: width 9 at one unit a pixel begins 4 back and ends 4 beyond the middle.
    back.y = (w2 - 1) / 2;
  } else if (f->primitiveCode == 2) {
    back.x = (w2 - 1) / 2;
  } else {
    double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    // This is the same comparison as in pieces_of, so the shift runs along the stepping axis. It
    // also keeps the divisor above 0: dx exceeds dy here, and in the other branch dy cannot be 0
    // because the points differ.
    if (dy < dx) {
      back.y = static_cast<int32_t>((w2 - 1) * length / dx / 2);
    } else if (dy != 0) {
      back.x = static_cast<int32_t>((w2 - 1) * length / dy / 2);
    }
  }
  p.a = {p.a.x - back.x, p.a.y - back.y};
  p.b = {p.b.x - back.x, p.b.y - back.y};
  return draw_pieces(dc, p, w2, *f, *c);
}

}  // namespace backdrop::paint
