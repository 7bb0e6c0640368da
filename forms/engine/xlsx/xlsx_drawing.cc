// Ruled lines, boxes and shading on the XLSX device: engine coordinates
// divided by 5, horizontal and vertical lines only, box outlines by their
// kind as rectangles, polylines or single sides, shading as a filled
// rectangle without border.
#include <cstring>
#include <utility>

#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

// Turns line and box requests into the library's polyline and rectangle calls. A ruled line passes
// through out_line, which orders and shortens it; a box first has its corners ordered and
// shortened, then goes either to outline or, without a border line, to the shading. Coordinates
// become library units by an integer division by 5 just before the call. Line and fill attributes
// are built as zeroed byte records with values at fixed offsets. A failing library call sets the
// error status and comes back as -1.
struct Point {
  double x, y;
};

// The record holds the line kind at 0, the width as a double at 8, a colour kind of 3 at 16 and
// the colour at 20. Several engine kinds share one library kind: 4, 5 and 8 all become 2. Unlisted
// kinds become 0.
void line_attr(const Ditbl* ditbl, const PdfLineStyle& style, bool borderless, uint8_t* attr) {
  std::memset(attr, 0, kXlsxLineAttrSize);
  int32_t kind = 0;
  switch (style.kind) {
    case 2: kind = 1; break;
    case 3: case 6: kind = 3; break;
    case 4: case 5: case 8: kind = 2; break;
    case 7: kind = 4; break;
    case 9: kind = 6; break;
    default: break;
  }
  std::memcpy(attr, &kind, 4);
  // A width of -1 marks the rectangle as having no border. Otherwise the division drops the
  // remainder: 25 gives 5, and anything under 5 gives 0.
  const double width = borderless ? -1.0 : static_cast<double>(static_cast<uint32_t>(style.width) / 5);
  std::memcpy(attr + 8, &width, 8);
  const int32_t rgb = 3;
  std::memcpy(attr + 16, &rgb, 4);
  xlsx_colour(ditbl, style.colour, attr + 20);
}

int32_t polyline(ZqErrCtx* ctx, XlsxDevtbl* device, const uint8_t* attr, const Point* points, int32_t count) {
  // Room for four points, the most a box outline needs; a larger count would write past the array.
  double values[8] = {};
  for (int32_t at = 0; at < count; ++at) {
    values[2 * at] = points[at].x;
    values[2 * at + 1] = points[at].y;
  }
  const int32_t result = xlsx_entry<XlsxLnesx>(device, kXlsxLnesx)(device->context, attr, count, values);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kOutLin, result, kXlsxLnesx, __FILE__, __LINE__);
  return 0;
}

int32_t rectangle(ZqErrCtx* ctx, XlsxDevtbl* device, const uint8_t* attr, const uint8_t* fill, Point first,
                  Point second) {
  const double a[2] = {first.x, first.y}, b[2] = {second.x, second.y};
  const int32_t result = xlsx_entry<XlsxRectx>(device, kXlsxRectx)(device->context, attr, fill, a, b);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kOutRect, result, kXlsxRectx, __FILE__, __LINE__);
  return 0;
}

// A ruled line of engine coordinates; a box side is divided plainly.
int32_t out_line(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfLineRequest& line, bool side) {
  const bool across = line.y1 == line.y2, down = line.x1 == line.x2;
  // Slanting ruled lines are passed over as a success, not an error. Box sides skip this test as
  // they are built horizontal or vertical.
  if (!side && !across && !down) return 0;
  uint8_t attr[kXlsxLineAttrSize];
  line_attr(ditbl, line.style, false, attr);
  Point points[2] = {{static_cast<double>(line.x1 / 5), static_cast<double>(line.y1 / 5)},
                     {static_cast<double>(line.x2 / 5), static_cast<double>(line.y2 / 5)}};
  // Sides of a box skip both branches: zqxlsx_box has already ordered and shortened its corners,
  // and doing it again would take off a second unit.
  if (!side && across) {
    if (points[0].x > points[1].x) std::swap(points[0], points[1]);
    // The far end comes back by one library unit, so 20 to 1000 is drawn as 20 to 999. A line one
    // unit long is left alone, or it would shrink to nothing.
    if (points[1].x - points[0].x > 1) points[1].x -= 1;
    const XlsxPartitionInfo& part = device->partition;
    // A start of -1 means none and counts as 0.
    const int32_t bottom = (part.start == -1 ? 0 : part.start) + part.height;
    // A line exactly on the partition's bottom edge moves up one unit, so 5000 is drawn at 999.
    // The comparison is in engine units, and the test against 5 keeps a line at 0 from going
    // negative.
    if (line.y1 == bottom && line.y1 > 5) points[0].y = points[1].y = points[0].y - 1;
  } else if (!side) {
    if (points[0].y > points[1].y) std::swap(points[0], points[1]);
    if (points[1].y - points[0].y > 1) points[1].y -= 1;
  }
  return polyline(ctx, device, attr, points, 2);
}

// The pattern densities of shading kinds 1 to 9, and of percentages.
int32_t density_of_kind(uint8_t kind) {
  static constexpr int32_t kDensity[10] = {0, 5, 4, 3, 3, 2, 2, 1, 1, 1};
  return kind >= 1 && kind <= 9 ? kDensity[kind] : 0;
}
// Lighter shading has the higher number: 9 percent gives 5, 10 gives 4, 39 gives 3, 40 gives 2 and
// 70 gives 1.
int32_t density_of_percent(uint8_t percent) {
  return percent <= 9 ? 5 : percent <= 19 ? 4 : percent <= 39 ? 3 : percent <= 69 ? 2 : 1;
}

// Solid and pattern fills use different places in the record. Solid sets 2 at offset 8 with its
// colour at 36; a pattern sets the density at 0, 2 at offset 4 and its colour at 20. With neither,
// the record stays all zero.
void fill_attr(const Ditbl* ditbl, const PdfBoxRequest& box, uint8_t* fill) {
  std::memset(fill, 0, kXlsxFillAttrSize);
  const uint8_t kind = box.fill_pattern;
  bool solid = kind == 10;
  int32_t density = density_of_kind(kind);
  if (kind == 255) {
    solid = box.fill_density >= 100;
    density = box.fill_density == 0 || solid ? 0 : density_of_percent(box.fill_density);
  }
  const int32_t two = 2, three = 3;
  if (solid) {
    std::memcpy(fill + 8, &two, 4);
    std::memcpy(fill + 32, &three, 4);
    xlsx_colour(ditbl, box.fill_colour, fill + 36);
  } else if (density != 0) {
    std::memcpy(fill, &density, 4);
    std::memcpy(fill + 4, &two, 4);
    std::memcpy(fill + 16, &three, 4);
    xlsx_colour(ditbl, box.fill_colour, fill + 20);
  }
}

int32_t zqxlsx_filbox(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfBoxRequest& box, Point a, Point b) {
  uint8_t fill[kXlsxFillAttrSize], attr[kXlsxLineAttrSize];
  fill_attr(ditbl, box, fill);
  line_attr(ditbl, box.border, true, attr);
  return rectangle(ctx, device, attr, fill, a, b);
}

// The single sides of a side set, in the order left, top, right, bottom.
int32_t sides(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfBoxRequest& box, uint8_t which) {
  const int32_t x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
  const int32_t ends[4][4] = {{x1, y1, x1, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x1, y2, x2, y2}};
  for (int side = 0; side < 4; ++side) {
    // The bit positions follow the rows of ends, so kLeft to kBottom and that table must keep the
    // same order.
    if ((which & (1 << side)) == 0) continue;
    PdfLineRequest line{};
    line.style = box.border;
    line.x1 = ends[side][0];
    line.y1 = ends[side][1];
    line.x2 = ends[side][2];
    line.y2 = ends[side][3];
    // Stops at the first failing side; the sides before it are already on the sheet.
    if (out_line(ctx, ditbl, device, line, true) != 0) return -1;
  }
  return 0;
}

constexpr uint8_t kLeft = 1, kTop = 2, kRight = 4, kBottom = 8;

int32_t outline(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfBoxRequest& box) {
  const Point tl{static_cast<double>(box.x1 / 5), static_cast<double>(box.y1 / 5)};
  const Point br{static_cast<double>(box.x2 / 5), static_cast<double>(box.y2 / 5)};
  const Point tr{br.x, tl.y}, bl{tl.x, br.y};
  uint8_t attr[kXlsxLineAttrSize];
  line_attr(ditbl, box.border, false, attr);
  switch (box.border_kind) {
    // The full frame is one rectangle with an all-zero fill record, which the drawing test sees as
    // fill 0/0/0.
    case 1: {
      uint8_t none[kXlsxFillAttrSize] = {};
      return rectangle(ctx, device, attr, none, tl, br);
    }
    // Kinds 3 to 6 draw three sides in one stroke, leaving out the bottom, top, right and left in
    // turn. The order of the points decides which side stays open.
    case 3: { const Point p[] = {bl, tl, tr, br}; return polyline(ctx, device, attr, p, 4); }
    case 4: { const Point p[] = {tr, br, bl, tl}; return polyline(ctx, device, attr, p, 4); }
    case 5: { const Point p[] = {br, bl, tl, tr}; return polyline(ctx, device, attr, p, 4); }
    case 6: { const Point p[] = {tl, tr, br, bl}; return polyline(ctx, device, attr, p, 4); }
    // Kinds 7 to 10 join two neighbouring sides at a corner: left and top, bottom and left, top
    // and right, right and bottom.
    case 7: { const Point p[] = {bl, tl, tr}; return polyline(ctx, device, attr, p, 3); }
    case 8: { const Point p[] = {br, bl, tl}; return polyline(ctx, device, attr, p, 3); }
    case 9: { const Point p[] = {tl, tr, br}; return polyline(ctx, device, attr, p, 3); }
    case 10: { const Point p[] = {tr, br, bl}; return polyline(ctx, device, attr, p, 3); }
    // Opposite sides share no corner, so they cannot be one polyline and are drawn in separate
    // calls.
    case 11: return sides(ctx, ditbl, device, box, kLeft | kRight);
    case 12: return sides(ctx, ditbl, device, box, kTop | kBottom);
    case 13: return sides(ctx, ditbl, device, box, kLeft);
    case 14: return sides(ctx, ditbl, device, box, kTop);
    case 15: return sides(ctx, ditbl, device, box, kRight);
    case 16: return sides(ctx, ditbl, device, box, kBottom);
    // Other border kinds draw nothing and count as success.
    default: return 0;
  }
}

// Five engine units are one library unit, so this is the same shortening out_line does after its
// division: 0 to 5000 becomes 0 to 4995, drawn to 999. A span of 5 or less is kept.
void order(int32_t& low, int32_t& high) {
  if (low > high) std::swap(low, high);
  if (high - low > 5) high -= 5;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqxlsx_ksn(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfLineRequest* line) {
  return out_line(ctx, ditbl, device, *line, false);
}

extern "C" int32_t zqxlsx_box(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfBoxRequest* request) {
  // Worked on as a copy, since ordering changes the corners and the caller's request is const.
  PdfBoxRequest box = *request;
  order(box.x1, box.x2);
  order(box.y1, box.y2);
  // A box is either outlined or shaded: with a border line its fill pattern is not looked at.
  if (box.border.kind != 0) return outline(ctx, ditbl, device, box);
  return zqxlsx_filbox(ctx, ditbl, device, box, {static_cast<double>(box.x1 / 5), static_cast<double>(box.y1 / 5)},
                       {static_cast<double>(box.x2 / 5), static_cast<double>(box.y2 / 5)});
}
