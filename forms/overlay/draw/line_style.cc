// Line kinds and their dash patterns, and the conversions between logical
// units and device pixels that every primitive snaps its geometry with. A
// pattern element is a whole number of device pixels and never shorter than
// one, and never finer than the line is wide.
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <numbers>

#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {

gdi::Point to_device(gdi::DeviceContext* dc, gdi::Point p) {
  dc->to_device(&p, 1);
  return p;
}

gdi::Point to_logical(gdi::DeviceContext* dc, gdi::Point p) {
  dc->to_logical(&p, 1);
  return p;
}

namespace {

// units holds multiples of the basic unit that foGetLineStyle works out; only the first count of
// them are used.
struct StyleRow {
  int32_t kind;
  int32_t count;
  int32_t units[6];
};
// The first row is also the pattern of kinds outside the table.
constexpr StyleRow kStyleRows[] = {
    {kLineDotted, 2, {2, 2}},
    {kLineDashed, 2, {6, 2}},
    {kLineDashDot, 4, {6, 2, 2, 2}},
    {kLineLongDash, 2, {8, 3}},
    {kLineLongDashDot, 4, {8, 3, 3, 3}},
    {kLineLongDashDoubleDot, 6, {8, 3, 3, 3, 3, 3}},
};

// Elements beyond this (widths no overlay holds) are cut to it, so that
// the pixel rounding cannot overflow.
constexpr int32_t kLongestElement = 1 << 24;

// Logical units per inch of the device context, measured along x.
int32_t device_units_per_inch(gdi::DeviceContext* dc) {
  // Derives the pixels per inch from the width in whole millimetres: 1920 pixels at 96 dpi give
  // 508 mm, and 1920 / 20 gives d = 96. That distance is then converted to logical units. A result
  // of 0 means the size could not be found, and the caller falls back to one pixel.
  int32_t width = dc->device_cap(gdi::DeviceCap::kWidthPixels);
  int32_t dpi = dc->device_cap(gdi::DeviceCap::kPixelsPerInchX);
  int32_t size_mm = dpi > 0 ? int32_t(int64_t(width) * 254 / (int64_t(dpi) * 10)) : 0;
  if (size_mm <= 0) return 0;
  auto d = int32_t(double(width) / (double(size_mm) * 10.0 / 254.0));
  gdi::Point p[2] = {{0, 0}, {d, d}};
  dc->to_logical(p, 2);
  return std::abs(p[1].x - p[0].x);
}

}  // namespace

// W and P must be set before end, which is worked out from both.
LineFrame::LineFrame(void* dc, const OverlayLineAttr& line) {
  int32_t s[2];
  GetAxisSigns(dc, s);
  sx = s[0];
  sy = s[1];
  P = GetPixToLog(dc);
  W = RoundLineWidth(dc, line.width);
  end = effective_end(line.endStyle, W, P);
}

bool resolve_pattern(void* dc, OverlayLineAttr& line) {
  // The pattern is both source and destination, which works because foGetLineStyle reads each
  // element before it overwrites it. On failure patternCount keeps its old value.
  int32_t n = foGetLineStyle(dc, line.kind, line.width, line.pattern, line.patternCount, line.pattern, 6,
                             line.unitsPerInch);
  if (n < 0) return false;
  line.patternCount = n;
  return true;
}

// Converts a pixel just past the window origin back to logical units and takes the signs. With
// both origins at 0 and y running upward, pixel (1, 1) has a negative logical y, giving {1, -1}.
// With a null argument signs is not written.
void GetAxisSigns(void* dc, int32_t* signs) {
  if (signs == nullptr || dc == nullptr) return;
  gdi::DeviceContext* d = dc_of(dc);
  gdi::Point o = to_device(d, d->mapping().window_origin());
  gdi::Point l = to_logical(d, {std::abs(o.x) + 1, std::abs(o.y) + 1});
  signs[0] = l.x < 0 ? -1 : 1;
  signs[1] = l.y < 0 ? -1 : 1;
}

// A null at measures at the logical origin, and either output may be null. Unlike GetPixToLog, the
// result is not raised to 1, so it can be 0 where a logical unit is larger than a pixel.
void GetPixelSizeAt(void* dc, int32_t* x, int32_t* y, const gdi::Point* at) {
  if (dc == nullptr) return;
  gdi::DeviceContext* d = dc_of(dc);
  int32_t sx = 1, sy = 1;
  if (!is_text_mode(d)) {
    gdi::Point base = at != nullptr ? *at : gdi::Point{0, 0};
    gdi::Point dev = to_device(d, base);
    gdi::Point next = to_logical(d, {dev.x + 1, dev.y + 1});
    sx = std::abs(next.x - base.x);
    sy = std::abs(next.y - base.y);
  }
  if (x != nullptr) *x = sx;
  if (y != nullptr) *y = sy;
}

// Splits a quarter circle into about one step per two pixels of the smaller device radius, at most
// 32. A radius of 40 pixels gives n = 20 and a step of pi/40. A radius that shrinks to 0 pixels
// also takes 32, which avoids dividing by zero.
double GetArcStep(void* dc, int32_t radius) {
  constexpr double kPi = std::numbers::pi;
  if (radius >= 32767 || dc == nullptr) return kPi / 64;
  gdi::DeviceContext* d = dc_of(dc);
  gdi::Point p[2] = {{0, 0}, {radius, radius}};
  d->to_device(p, 2);
  int32_t m = std::min(std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y));
  int32_t n = std::abs((m + 1) / 2);
  if (n > 32 || n == 0) n = 32;
  return (kPi / 2) / n;
}

// The cast truncates toward zero, hence the half added by sign: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double v) { return v > 0 ? int32_t(v + 0.5) : int32_t(v - 0.5); }

}  // namespace backdrop

using namespace backdrop;

// Returns 0 only for a null context; otherwise at least 1, so callers can use it as a pixel
// length. At 1440 units per inch and 96 dpi a pixel is 15.
BACKDROP_API int32_t GetPixToLog(void* dc) {
  if (dc == nullptr) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  if (is_text_mode(d)) return 1;
  gdi::Point p[2] = {{0, 0}, {1, 1}};
  d->to_logical(p, 2);
  int32_t v = std::abs(p[1].x - p[0].x);
  return v == 0 ? 1 : v;
}

BACKDROP_API int32_t GetMinimumLength(void* dc) { return GetPixToLog(dc); }

BACKDROP_API int32_t RoundLineWidth(void* dc, int32_t width) {
  if (dc == nullptr) return width;
  gdi::DeviceContext* d = dc_of(dc);
  if (is_text_mode(d) || width >= 0x7FFF) return width;
  gdi::Point p[2] = {{0, 0}, {width, width}};
  d->to_device(p, 2);
  int32_t dx = std::abs(p[1].x - p[0].x), dy = std::abs(p[1].y - p[0].y);
  // Where the axes scale differently, no single snapped width fits both, so the width is kept.
  // Otherwise, at 15 units per pixel, a width of 32 covers 2 pixels and comes back as 30.
  if (dx != dy) return width;
  if (dx <= 1) return 1;
  gdi::Point back = to_logical(d, p[1]);
  return back.x == 0 ? 1 : back.x;
}

BACKDROP_API int32_t RoundLinePosition(void* dc, int32_t* point) {
  if (dc == nullptr || point == nullptr) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  if (is_text_mode(d)) return 1;
  gdi::Point p = to_logical(d, to_device(d, {point[0], point[1]}));
  point[0] = p.x;
  point[1] = p.y;
  return 1;
}

// Returns the number of elements, or -1 on failure. Solid, double and wave lines return 1 without
// writing to destination.
BACKDROP_API int32_t foGetLineStyle(void* dc, int32_t kind, int32_t width, const int32_t* source,
                                    int32_t sourceCount, int32_t* destination, int32_t capacity,
                                    int32_t unitsPerInch) {
  if (dc == nullptr || destination == nullptr) return -1;
  if (kind == kLineNone) return 0;
  if (kind == kLineSolid || kind == kLineDouble || kind == kLineWave) return 1;
  uint32_t per_inch = unitsPerInch != 0 ? uint32_t(unitsPerInch) : uint32_t(device_units_per_inch(dc_of(dc)));
  int32_t pixel = GetPixToLog(dc);
  // One point (1/72 inch), never finer than the line is wide.
  int32_t unit = per_inch != 0 ? int32_t(per_inch * 20u / 1440u) : GetMinimumLength(dc);
  if (width >= unit) unit = width;
  int32_t count;
  if (kind == kLineUserPattern) {
    // User elements are lengths, not multiples: they are raised to unit but never scaled by it.
    // They must come in pairs and fit the destination.
    if (source == nullptr || sourceCount <= 0 || sourceCount % 2 != 0 || sourceCount > capacity) return -1;
    count = sourceCount;
    for (int32_t i = 0; i < count; ++i) destination[i] = source[i] > unit ? source[i] : unit;
  } else {
    const StyleRow* row = &kStyleRows[0];
    for (const StyleRow& r : kStyleRows)
      if (r.kind == kind) row = &r;
    if (capacity < row->count) return -1;
    count = row->count;
    for (int32_t i = 0; i < count; ++i)
      destination[i] = int32_t(std::min<int64_t>(int64_t(row->units[i]) * unit, kLongestElement));
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = round_to_pixels(std::min(destination[i], kLongestElement), pixel);
    // An element that rounds away still gets one whole pixel.
    destination[i] = v == 0 ? pixel : v;
  }
  return count;
}
