// Boxes: an optional fill, then the outline as up to four sides and four
// corner arcs drawn clockwise on the device (top left to right, right top
// to bottom, bottom right to left, left bottom to top), sharing one line
// record so the dash rhythm runs on round the corners. One or two sides may
// be left open; a double line (kind 9) draws two concentric boxes.
#include <algorithm>
#include <cstdlib>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/draw/limits.h"

namespace backdrop {
namespace {

enum Side { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

struct OpenSides {
  int32_t codes[2];  // openSides values that mean these sides
  int32_t first;     // the first side drawn
  int32_t count;     // sides drawn
  bool open[4];
};
constexpr OpenSides kOpenSides[] = {
    {{0, 0}, kTop, 4, {false, false, false, false}},
    {{1, 16}, kRight, 3, {true, false, false, false}},
    {{2, 32}, kBottom, 3, {false, true, false, false}},
    {{3, 48}, kLeft, 3, {false, false, true, false}},
    {{4, 64}, kTop, 3, {false, false, false, true}},
    {{18, 33}, kBottom, 2, {true, true, false, false}},
    {{20, 65}, kRight, 2, {true, false, false, true}},
    {{35, 50}, kLeft, 2, {false, true, true, false}},
    {{52, 67}, kTop, 2, {false, false, true, true}},
};

const OpenSides* find_open_sides(int32_t code) {
  for (const OpenSides& o : kOpenSides)
    if (o.codes[0] == code || o.codes[1] == code) return &o;
  return nullptr;
}

}  // namespace

gdi::Brush* hatch_brush(int32_t density);

int32_t DrawBoxOutline(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t fill,
                       int32_t flags, OverlayLineAttr* line, const OverlayBoxAttr* box, MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr || box == nullptr) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const LineFrame f(dc, *line);
  const int32_t sx = f.sx, sy = f.sy, P = f.P, W = f.W, end = f.end;
  const int32_t hw = W / 2;
  const bool rounded_ends = end == kEndRound;
  const int32_t e1 = rounded_ends ? 0 : hw, e2 = rounded_ends ? 0 : line->width - hw;
  const int32_t r[4] = {box->cornerRadius[0], box->cornerRadius[1], box->cornerRadius[2], box->cornerRadius[3]};

  if (fill != 0) {
    gdi::Brush* owned = record == nullptr && fill != kFillSelectedBrush ? hatch_brush(fill) : nullptr;
    {
      DrawObjects objects(d, nullptr);
      if (owned != nullptr) objects.select_owned_brush(owned);
      FillRoundedBox(dc, left, top, right, bottom, r[0], r[1], r[2], r[3], flags & kFillTransparent, record);
    }
    gdi::delete_object(owned);
  }
  if (line->kind == kLineNone) return 1;
  const OpenSides* sides = find_open_sides(box->openSides);
  if (sides == nullptr) return 0;

  OverlayLineAttr side = *line;
  side.width = W;
  side.endStyle = end == kEndSquare ? kEndFlat : end;
  side.carryLength = 0;
  side.carryIndex = 0;
  if (!resolve_pattern(dc, side)) return 0;

  // Box edges, moved in by half a width where a flat-ended side meets an
  // open one.
  int32_t edge_left = left, edge_top = top, edge_right = right, edge_bottom = bottom;
  if (end == kEndFlat) {
    if (sides->open[kTop]) edge_top += hw * sy;
    if (sides->open[kRight]) edge_right -= hw * sx;
    if (sides->open[kBottom]) edge_bottom -= hw * sy;
    if (sides->open[kLeft]) edge_left += hw * sx;
  }
  const int32_t height = std::abs(bottom - top), width = std::abs(right - left);
  const int32_t half = line->width / 2;

  for (int32_t n = 0; n < sides->count; ++n) {
    const int32_t which = (sides->first + n) % 4;
    // The side's corners in drawing order, the radius at each, and the
    // radius of the other corner on the perpendicular side through it.
    gdi::Point a, b;
    int32_t rc_start = r[which], rc_end = r[(which + 1) % 4];
    int32_t ro_start = r[(which + 3) % 4], ro_end = r[(which + 2) % 4];
    int32_t along_sign, across_in;  // along the side; inward across it
    bool horizontal = which == kTop || which == kBottom;
    int32_t extent = horizontal ? height : width;
    switch (which) {
      case kTop: a = {edge_left, top}; b = {edge_right, top}; along_sign = sx; across_in = sy; break;
      case kRight: a = {right, edge_top}; b = {right, edge_bottom}; along_sign = sy; across_in = -sx; break;
      case kBottom: a = {edge_right, bottom}; b = {edge_left, bottom}; along_sign = -sx; across_in = -sy; break;
      default: a = {left, edge_bottom}; b = {left, edge_top}; along_sign = -sy; across_in = sx; break;
    }
    int32_t& a_along = horizontal ? a.x : a.y;
    int32_t& b_along = horizontal ? b.x : b.y;
    const int32_t box_start = a_along, box_end = b_along;
    // Narrow boxes: the side ends short of a corner the arcs cannot reach.
    if (!rounded_ends) {
      if (extent < ro_start + half - rc_start) a_along = box_start + (half - rc_start) * along_sign;
      if (extent < ro_end + half - rc_end) b_along = box_end - (half - rc_end) * along_sign;
    }
    const bool outward_first = which == kTop || which == kRight;
    if (rc_start != 0) {
      a_along += rc_start * along_sign;
      if (!rounded_ends) a_along -= (P / 2) * along_sign;
    } else {
      a_along -= (outward_first ? e1 : e2) * along_sign;
      if (side.carryLength != 0) side.carryLength += half;
    }
    bool arc = false;
    gdi::Point centre{};
    if (rc_end != 0) {
      b_along -= rc_end * along_sign;
      arc = true;
      centre = horizontal ? gdi::Point{b.x, b.y + rc_end * across_in} : gdi::Point{b.x + rc_end * across_in, b.y};
      // Align the centre with the pixel grid: where the corner's reference
      // point snaps left of (top-right) or right of (the others) its exact
      // place, or below it, the centre moves in by half a pixel.
      static constexpr int32_t kInwardX[4] = {-1, -1, 1, 1}, kInwardY[4] = {1, -1, -1, 1};
      gdi::Point exact = which == kTop      ? gdi::Point{right, top + 2 * rc_end * sy}
                         : which == kRight  ? gdi::Point{right, bottom}
                         : which == kBottom ? gdi::Point{left, bottom}
                                            : gdi::Point{left, top};
      int32_t snapped[2] = {exact.x, exact.y};
      RoundLinePosition(dc, snapped);
      int32_t px = 1, py = 1;
      GetPixelSizeAt(dc, &px, &py, &exact);
      int32_t off_x = (snapped[0] - exact.x) * sx, off_y = (snapped[1] - exact.y) * sy;
      if (which == kTop ? off_x < 0 : off_x > 0) centre.x += kInwardX[which] * sx * (px / 2);
      if (off_y > 0) centre.y += kInwardY[which] * sy * (py / 2);
    } else {
      b_along += (outward_first ? e2 : e1) * along_sign;
    }
    const bool forward = (b_along - a_along) * along_sign >= 0;
    if (a_along != b_along && forward) {
      if (DrawAxisLine(dc, a.x, a.y, b.x, b.y, &side, record) != 1) return 0;
    }
    if (arc) {
      static constexpr int32_t kQuadrantAfter[4] = {2, 3, 4, 1};
      if (DrawCornerArc(dc, centre.x, centre.y, rc_end, kQuadrantAfter[which], &side, record) != 1) return 0;
    }
  }
  line->carryLength = side.carryLength;
  line->carryIndex = side.carryIndex;
  return 1;
}

}  // namespace backdrop

using namespace backdrop;

BACKDROP_API int32_t foExtRectangle(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill,
                                    int32_t flags, OverlayLineAttr* line, const OverlayBoxAttr* box,
                                    MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr || box == nullptr) return 0;
  if (!coordinates_in_range({x1, y1, x2, y2}) || !width_in_range(line->width)) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  int32_t s[2];
  GetAxisSigns(dc, s);
  // Left has the smaller device x, top the smaller device y.
  const int32_t left = x1 * s[0] <= x2 * s[0] ? x1 : x2, right = left == x1 ? x2 : x1;
  const int32_t top = y1 * s[1] <= y2 * s[1] ? y1 : y2, bottom = top == y1 ? y2 : y1;
  OverlayLineAttr work = *line;
  if (work.kind != kLineDouble) {
    int32_t r = DrawBoxOutline(dc, left, top, right, bottom, fill, flags, &work, box, record);
    if (r == 1) {
      line->carryLength = work.carryLength;
      line->carryIndex = work.carryIndex;
    }
    return r;
  }
  gdi::Point p[2] = {{0, 0}, {work.width, work.width}};
  d->to_device(p, 2);
  const int32_t wd = std::abs(p[1].x - p[0].x);
  if (wd / 3 == 0) {
    work.kind = kLineSolid;
    return DrawBoxOutline(dc, left, top, right, bottom, fill, flags, &work, box, record);
  }
  const OpenSides* sides = find_open_sides(box->openSides);
  if (fill != 0) {
    OverlayLineAttr fill_only = work;
    fill_only.kind = kLineNone;
    DrawBoxOutline(dc, left, top, right, bottom, fill, flags, &fill_only, box, record);
  }
  if (sides == nullptr) return 0;
  // The corners in device pixels, device left < right and top < bottom.
  gdi::Point lt = to_device(d, {left, top}), rb = to_device(d, {right, bottom});
  const int32_t third = wd / 3, open_move = work.endStyle == kEndFlat ? 0 : wd / 2 - wd / 6;
  int32_t outer[4] = {lt.y, rb.x, rb.y, lt.x};  // top, right, bottom, left
  int32_t inner[4];
  static constexpr int32_t kOutward[4] = {-1, 1, 1, -1};
  for (int i = 0; i < 4; ++i) {
    if (sides->open[i]) {
      outer[i] += kOutward[i] * open_move;
      inner[i] = outer[i];
    } else {
      outer[i] += kOutward[i] * third;
      inner[i] = outer[i] - kOutward[i] * 2 * third;
    }
  }
  gdi::Point olt = to_logical(d, {outer[3], outer[0]}), orb = to_logical(d, {outer[1], outer[2]});
  gdi::Point ilt = to_logical(d, {inner[3], inner[0]}), irb = to_logical(d, {inner[1], inner[2]});
  gdi::Point t = to_logical(d, {p[0].x + third, p[0].y});
  gdi::Point o = to_logical(d, p[0]);
  const int32_t thin = std::abs(t.x - o.x);
  OverlayLineAttr thin_line = work;
  thin_line.kind = kLineSolid;
  thin_line.width = thin;
  OverlayBoxAttr outer_box = *box, inner_box = *box;
  for (int i = 0; i < 4; ++i) {
    if (box->cornerRadius[i] != 0) {
      outer_box.cornerRadius[i] = uint16_t(box->cornerRadius[i] + thin);
      inner_box.cornerRadius[i] = uint16_t(std::max(0, box->cornerRadius[i] - thin));
    }
  }
  OverlayLineAttr first = thin_line, second = thin_line;
  if (DrawBoxOutline(dc, olt.x, olt.y, orb.x, orb.y, 0, 0, &first, &outer_box, record) != 1) return 0;
  if (DrawBoxOutline(dc, ilt.x, ilt.y, irb.x, irb.y, 0, 0, &second, &inner_box, record) != 1) return 0;
  line->carryLength = second.carryLength;
  line->carryIndex = second.carryIndex;
  return 1;
}
