// Shading: the 17 densities as 8 x 8 pattern brushes, and the fills of
// ellipses and rounded boxes with the selected brush, plainly or
// transparently (only the pattern's ink pixels painted, in the text colour,
// the page under its paper pixels left as it was).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {
namespace {

struct HatchBitmap {
  int32_t density;   // per mille of ink
  int32_t resource;  // the bitmap's number among the library's resources
  uint8_t rows[8];   // top to bottom, bit 7 leftmost; a 0 bit is ink
};

constexpr HatchBitmap kHatchBitmaps[] = {
    {50, 117, {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}},
    {100, 102, {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}},
    {125, 103, {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}},
    {200, 104, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    {250, 105, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {300, 106, {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE}},
    {375, 107, {0x55, 0xAA, 0x55, 0xBB, 0x55, 0xAA, 0x55, 0xBB}},
    {400, 108, {0x55, 0xAB, 0x55, 0xAA, 0x55, 0xBA, 0x55, 0xAA}},
    {500, 109, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {600, 110, {0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88, 0x55}},
    {625, 111, {0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88, 0x55}},
    {700, 112, {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}},
    {750, 113, {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11}},
    {800, 114, {0x00, 0x10, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01}},
    {875, 115, {0x00, 0x40, 0x00, 0x10, 0x00, 0x04, 0x00, 0x01}},
    {900, 116, {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01}},
    {1000, 101, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

constexpr size_t kLargestBoxPolygon = 270;

const HatchBitmap* find_hatch(int32_t density) {
  for (const HatchBitmap& h : kHatchBitmaps)
    if (h.density == density) return &h;
  return nullptr;
}

// Draws the shape with the selected brush; transparently, only the ink
// pixels of a pattern brush are painted (in the text colour) and the
// paper pixels keep what lies under them.
template <typename Shape>
void fill_shape(gdi::DeviceContext* d, bool transparent, Shape shape) {
  const gdi::Brush* brush = d->brush();
  if (!transparent || brush == nullptr || brush->style != gdi::BrushStyle::kPattern) {
    shape();
    return;
  }
  bool opaque = d->set_background_opaque(false);
  shape();
  d->set_background_opaque(opaque);
}

bool positive_radii(void* dc, int32_t rx, int32_t ry) {
  int32_t s[2];
  GetAxisSigns(dc, s);
  return int64_t(rx) * s[0] > 0 && int64_t(ry) * s[1] > 0;
}

}  // namespace

gdi::Brush* hatch_brush(int32_t density) { return static_cast<gdi::Brush*>(foGetHatchBrush(density)); }

int32_t FillEllipse(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill, int32_t flags,
                    const void* line, MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr || !positive_radii(dc, rx, ry)) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  int32_t s[2];
  GetAxisSigns(dc, s);
  gdi::Brush* owned = record == nullptr && fill != kFillSelectedBrush ? hatch_brush(fill) : nullptr;
  {
    DrawObjects objects(d, record);
    objects.pen(kPenStyleNull, 1, 0);
    if (owned != nullptr) objects.select_owned_brush(owned);
    bool transparent = (flags & kFillTransparent) != 0;
    if (fill == kFillSelectedBrush && d->brush()->style == gdi::BrushStyle::kSolid) transparent = false;
    if (fill == 1000) transparent = false;
    // One device pixel larger on the right and bottom, which the ellipse
    // leaves out, whichever way the logical axes run.
    gdi::Point c[2] = {{cx - rx * s[0], cy - ry * s[1]}, {cx + rx * s[0], cy + ry * s[1]}};
    d->to_device(c, 2);
    gdi::Point lt = to_logical(d, {std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y)});
    gdi::Point rb = to_logical(d, {std::max(c[0].x, c[1].x) + 1, std::max(c[0].y, c[1].y) + 1});
    gdi::Rect box{lt.x, lt.y, rb.x, rb.y};
    fill_shape(d, transparent, [&] { d->ellipse(box); });
  }
  gdi::delete_object(owned);
  return 1;
}

int32_t FillRoundedBox(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t r0, int32_t r1,
                       int32_t r2, int32_t r3, int32_t transparent, MngObjectRecord* record) {
  if (dc == nullptr) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  int32_t s[2];
  GetAxisSigns(dc, s);
  const int32_t sx = s[0], sy = s[1];
  constexpr double kPi = std::numbers::pi;
  struct Corner {
    int32_t radius;
    int32_t x, y;      // the corner point
    int32_t inx, iny;  // toward the inside
    double from;
  };
  // Bottom-right, bottom-left, top-left, top-right: clockwise on the device.
  const Corner corners[4] = {{r2, right, bottom, -sx, -sy, 0},
                             {r3, left, bottom, sx, -sy, kPi / 2},
                             {r0, left, top, sx, sy, kPi},
                             {r1, right, top, -sx, sy, 3 * kPi / 2}};
  std::vector<gdi::Point> points;
  for (const Corner& c : corners) {
    if (c.radius == 0) {
      points.push_back({c.x, c.y});
      continue;
    }
    const int32_t ccx = c.x + c.radius * c.inx, ccy = c.y + c.radius * c.iny;
    auto at = [&](double t) {
      return gdi::Point{ccx + RoundHalfAway(std::cos(t) * c.radius) * sx,
                        ccy + RoundHalfAway(std::sin(t) * c.radius) * sy};
    };
    const double step = GetArcStep(dc, c.radius) / 2;
    const double to = c.from + kPi / 2;
    for (double t = c.from; t < to && points.size() < kLargestBoxPolygon - 1; t += step) points.push_back(at(t));
    if (points.size() > kLargestBoxPolygon - 1) return 0;
    points.push_back(at(to));
  }
  DrawObjects objects(d, record);
  objects.pen(kPenStyleNull, 1, 0);
  bool clear = transparent != 0;
  if (d->brush()->style == gdi::BrushStyle::kSolid) clear = false;
  bool ok = true;
  fill_shape(d, clear, [&] { ok = d->polygon(points.data(), int(points.size())); });
  return ok ? 1 : 0;
}

}  // namespace backdrop

using namespace backdrop;

BACKDROP_API void* foGetHatchBrush(int32_t density) {
  if (density == 0) return gdi::stock_null_brush();
  const HatchBitmap* h = find_hatch(density);
  if (h == nullptr) return nullptr;
  // The bitmap's rows padded to 16 bits, a set bit white (paper).
  uint8_t bits[16];
  for (int i = 0; i < 8; ++i) {
    bits[2 * i] = h->rows[i];
    bits[2 * i + 1] = 0xFF;
  }
  gdi::Bitmap* bitmap = gdi::create_bitmap(8, 8, 1, bits);
  if (bitmap == nullptr) return nullptr;
  gdi::Brush* brush = gdi::create_pattern_brush(bitmap);
  gdi::delete_object(bitmap);
  return brush;
}
