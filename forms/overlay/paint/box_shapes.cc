// Box fills, box outlines and rectangles. The primitive path hands the box
// to foExtRectangle with its fill, open sides and radii; the direct path
// builds the rounded outline itself and fills it as a polygon or strokes it
// as a polyline, y negated.
#include <vector>

#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/pens.h"
#include "forms/overlay/paint/rounded_outline.h"
#include "forms/overlay/paint/shapes.h"

namespace backdrop::paint {
namespace {

// Paints a box as a fill, an outline or both at once. A yDown of 1 sends it to foExtRectangle with
// line and box records made from the attributes; otherwise direct_outline builds the points for
// polygon or polyline. The three element functions check their arguments with usable_figure before
// they draw. On the direct path the brush and pen are put back afterwards, while on the primitive
// path the fill brush stays selected.
constexpr int32_t kDirectFillGrowth = 6;
constexpr uint8_t kSolidHatch = 30;

// Which corner coordinates move inward by an open-side code: x1, y1, x2, y2.
struct Inset {
  uint8_t codes[2];
  bool moves[4];
};
// Each row gives the same open sides in either nibble order. Side codes 1 to 4 stand for y1, x2,
// y2 and x1, and an open side's coordinate stays put: 0x12 moves only x1 and y2. Opposite open
// sides, such as 0x13, have no row.
constexpr Inset kInsets[] = {
    {{0x00, 0x00}, {true, true, true, true}},    {{0x01, 0x10}, {true, false, true, true}},
    {{0x02, 0x20}, {true, true, false, true}},   {{0x03, 0x30}, {true, true, true, false}},
    {{0x04, 0x40}, {false, true, true, true}},   {{0x12, 0x21}, {true, false, false, true}},
    {{0x14, 0x41}, {false, false, true, true}},  {{0x23, 0x32}, {true, true, false, false}},
    {{0x34, 0x43}, {false, true, true, false}},
};

const Inset* inset_of(uint8_t code) {
  for (const Inset& i : kInsets)
    if (i.codes[0] == code || i.codes[1] == code) return &i;
  return nullptr;
}

// The brush and text colour of a fill on the direct path: a solid brush of
// the fill colour for the P form's solid hatch (owned, deleted afterwards).
struct DirectFill {
  DirectFill(gdi::DeviceContext* dc, gdi::Brush* given, const OverlayPrimitiveAttributes& f,
             const OverlayGdiContext& c)
      : dc(dc) {
    gdi::Color colour = colour_by_index(f.fillColour, c);
    dc->set_text_color(colour);
    gdi::Brush* brush = given;
    if (f.hatchNumber == kSolidHatch && c.bodyForm != 2) brush = owned = gdi::create_solid_brush(colour);
    // Without a brush, or when select() refuses it, previous stays null: ok() reports that and the
    // destructor has nothing to put back.
    if (brush != nullptr) previous = dc->select(brush);
  }
  // The old brush goes back first, because GDI does not delete a brush that is still selected into
  // a device context.
  ~DirectFill() {
    if (previous != nullptr) dc->select(previous);
    if (owned != nullptr) gdi::delete_object(owned);
  }
  bool ok() const { return previous != nullptr; }
  gdi::DeviceContext* dc;
  gdi::Brush* owned = nullptr;
  gdi::Object* previous = nullptr;
};

// The outline's points with y negated; empty when it cannot be built.
std::vector<gdi::Point> direct_outline(ShapePoint p1, ShapePoint p2, const OverlayPrimitiveAttributes& f) {
  OutlinePoint points[kOutlineCapacity];
  // A count of 0 or less gives an empty vector, which the callers take as nothing to draw, not as
  // an error.
  int16_t n = RoundedBoxOutline(points, {p1.x, p1.y}, {p2.x, p2.y}, &f);
  std::vector<gdi::Point> out;
  for (int16_t i = 0; i < n; ++i) out.push_back({points[i].x, -points[i].y});
  return out;
}

// Selects the fill brush of the primitive path and sets the fill colour.
bool select_fill(gdi::DeviceContext* dc, gdi::Brush* brush, const OverlayPrimitiveAttributes& f,
                 const OverlayGdiContext& c) {
  // The brush is still selected on return, as the caller's kFillSelectedBrush needs, so its owner
  // has to select another before deleting it.
  if (brush == nullptr || dc->select(brush) == nullptr) return false;
  dc->set_text_color(colour_by_index(f.fillColour, c));
  return true;
}

}  // namespace

int32_t FillBoxElement(gdi::DeviceContext* dc, gdi::Brush* brush, int32_t flag, const ShapePoint* p1,
                       const ShapePoint* p2, const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (!usable_figure(dc, p1, p2, f, c)) return -1;
  if (c->yDown == 1) {
    if (!select_fill(dc, brush, *f, *c)) return -1;
    OverlayLineAttr line = line_record(*f, *c, Figure::kFill);
    OverlayBoxAttr box = box_record(*f, true);
    foExtRectangle(dc, p1->x, p1->y, p2->x, p2->y, kFillSelectedBrush, flag ? 1 : 0, &line, &box, &c->objectCache);
    return 0;
  }
  // Only the far corner grows: a box ending at (100, 50) is filled to (106, 56).
  std::vector<gdi::Point> outline =
      direct_outline(*p1, {p2->x + kDirectFillGrowth, p2->y + kDirectFillGrowth}, *f);
  if (outline.empty()) return 0;
  DirectFill fill(dc, brush, *f, *c);
  if (!fill.ok()) return -1;
  // polygon() also strokes the border with the selected pen; the null pen leaves just the fill.
  gdi::Object* pen = dc->select(gdi::stock_null_pen());
  dc->polygon(outline.data(), static_cast<int>(outline.size()));
  if (pen != nullptr) dc->select(pen);
  return 0;
}

int32_t DrawBoxOutlineElement(gdi::DeviceContext* dc, const ShapePoint* p1, const ShapePoint* p2, int32_t flag,
                              const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (!usable_figure(dc, p1, p2, f, c)) return -1;
  if (c->yDown != 1) {
    std::vector<gdi::Point> outline = direct_outline(*p1, *p2, *f);
    if (outline.empty()) return 0;
    PenSlot pen;
    if (CreateLinePen(&pen, dc, f->lineKind, f->lineWidth, f->outlineColour, f->lineEnd, c) != 0) return -1;
    dc->polyline(outline.data(), static_cast<int>(outline.size()));
    return ReleasePen(&pen, dc) == 0 ? 0 : -1;
  }
  // A code without a row fails here, before the primitive path has changed the device.
  const Inset* inset = inset_of(f->openSides);
  if (inset == nullptr) return -1;
  int32_t fill = 0;
  if (f->hatchStyle == 1) {
    if (!select_fill(dc, brush_by_hatch(f->hatchNumber, *c), *f, *c)) return -1;
    fill = kFillSelectedBrush;
  }
  OverlayLineAttr line = line_record(*f, *c, Figure::kBoxOutline);
  // With a drawn width of 10 and a visible edge, i is 5: a closed box from x 100 to 500 is stroked
  // from 105 to 495, so a stroke centred on that line stays within the box.
  int32_t w2 = drawn_width(f->lineWidth);
  int32_t i = f->edgeVisible == 1 ? w2 / 2 : 0;
  OverlayPrimitiveAttributes shrunk = *f;
  // Only a radius above the drawn width shrinks with the inset, so none is brought down to zero:
  // with width 10, 40 becomes 35 and 8 stays 8.
  for (int16_t& r : shrunk.cornerRadius)
    if (r > w2) r = static_cast<int16_t>(r - i);
  OverlayBoxAttr box = box_record(shrunk, true);
  int32_t x1 = p1->x + (inset->moves[0] ? i : 0), y1 = p1->y + (inset->moves[1] ? i : 0);
  int32_t x2 = p2->x - (inset->moves[2] ? i : 0), y2 = p2->y - (inset->moves[3] ? i : 0);
  foExtRectangle(dc, x1, y1, x2, y2, fill, flag ? 1 : 0, &line, &box, &c->objectCache);
  return 0;
}

int32_t DrawBoxElement(gdi::DeviceContext* dc, gdi::Brush* brush, int32_t flag, const ShapePoint* p1,
                       const ShapePoint* p2, const OverlayPrimitiveAttributes* f, OverlayGdiContext* c) {
  if (!usable_figure(dc, p1, p2, f, c)) return -1;
  bool filled = f->hatchStyle == 1;
  if (c->yDown == 1) {
    if (filled && !select_fill(dc, brush, *f, *c)) return -1;
    OverlayLineAttr line = line_record(*f, *c, Figure::kRectangle);
    OverlayBoxAttr box = box_record(*f, false);
    foExtRectangle(dc, p1->x, p1->y, p2->x, p2->y, filled ? kFillSelectedBrush : 0, flag ? 1 : 0, &line, &box,
                   &c->objectCache);
    return 0;
  }
  ShapePoint a = *p1, b = *p2;
  PenSlot pen;
  gdi::Object* null_pen_replaced = nullptr;
  // A visible edge moves the points outward by the full line width: x 100 to 300 with width 4
  // becomes 96 to 304.
  if (f->edgeVisible == 1) {
    a = {a.x - f->lineWidth, a.y - f->lineWidth};
    b = {b.x + f->lineWidth, b.y + f->lineWidth};
    if (CreateLinePen(&pen, dc, f->lineKind, f->lineWidth, f->outlineColour, f->lineEnd2, c) != 0) return -1;
  } else {
    // Without an edge the box grows as in FillBoxElement. An unfilled one leaves no mark, since
    // its polyline is drawn with the null pen.
    b = {b.x + kDirectFillGrowth, b.y + kDirectFillGrowth};
    null_pen_replaced = dc->select(gdi::stock_null_pen());
  }
  int32_t result = 0;
  std::vector<gdi::Point> outline = direct_outline(a, b, *f);
  if (!outline.empty()) {
    if (filled) {
      DirectFill fill(dc, brush, *f, *c);
      if (fill.ok()) {
        dc->polygon(outline.data(), static_cast<int>(outline.size()));
      } else {
        // Only noted, not returned, so that the pen is still put back below.
        result = -1;
      }
    } else {
      dc->polyline(outline.data(), static_cast<int>(outline.size()));
    }
  }
  if (pen.made != nullptr && ReleasePen(&pen, dc) != 0) result = -1;
  if (null_pen_replaced != nullptr) dc->select(null_pen_replaced);
  return result;
}

}  // namespace backdrop::paint
