// The wave line (kind 10): a trapezoid wave traced in device pixels along a
// horizontal or vertical line, diagonals between two edges waveSize apart
// with flat runs of a sixth of waveSize on each edge. It ends exactly on the
// end point, cutting the last piece there.
#include <algorithm>
#include <cstdlib>

#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {

int32_t DrawWaveLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                     MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const bool horizontal = std::abs(int64_t(x2) - x1) >= std::abs(int64_t(y2) - y1);
  if (horizontal) {
    y2 = y1;
  } else {
    x2 = x1;
  }
  const int32_t W = RoundLineWidth(dc, line->width);
  const int32_t P = GetPixToLog(dc);
  int32_t signs[2];
  GetAxisSigns(dc, signs);
  int32_t pixel_x = 1, pixel_y = 1;
  GetPixelSizeAt(dc, &pixel_x, &pixel_y, nullptr);
  const int32_t pixel_along = horizontal ? pixel_x : pixel_y;

  auto device_length = [&](int32_t v, bool along_y) {
    gdi::Point p[2] = {{0, 0}, {v, v}};
    d->to_device(p, 2);
    return along_y ? std::abs(p[1].y - p[0].y) : std::abs(p[1].x - p[0].x);
  };
  int32_t flat = std::max(line->waveSize / 6, pixel_along);
  const int32_t Fd = std::max(device_length(flat, !horizontal), 1);
  const int32_t H = device_length(line->waveSize, horizontal);
  const int32_t Ha = device_length(line->waveSize, !horizontal);

  DrawObjects objects(d, record);
  const int32_t pen_width = round_pen_width(W, P);
  if (line->geometricPen == 1) {
    OverlayLineAttr solid = *line;
    solid.kind = kLineSolid;
    uint32_t style = geometric_style(solid);
    if (style == 0 || !objects.ext_pen(style, pen_width, line->colour, 0, nullptr)) return 0;
  } else {
    objects.pen(kPenStyleSolid, pen_width, line->colour);
  }

  if (line->waveSize <= 0 || H <= 0) {
    d->move_to({x1, y1});
    d->line_to({x2, y2});
    return 1;
  }
  // Along and across in device pixels.
  gdi::Point a = to_device(d, {x1, y1}), b = to_device(d, {x2, y2});
  const int32_t start = horizontal ? a.x : a.y, stop = horizontal ? b.x : b.y;
  const int32_t centre = horizontal ? a.y : a.x;
  const int32_t travel = start <= stop ? 1 : -1;
  // Smaller logical values across the line lie toward -sign on the device.
  const int32_t toward_smaller = -(horizontal ? signs[1] : signs[0]);
  const int32_t near_edge = centre + toward_smaller * (H / 2);
  const int32_t far_edge = near_edge - toward_smaller * H;
  const int64_t total = std::abs(int64_t(stop) - start);
  auto draw_to = [&](int64_t along, int32_t across) {
    int32_t pos = int32_t(start + travel * along);
    gdi::Point dev = horizontal ? gdi::Point{pos, across} : gdi::Point{across, pos};
    d->line_to(to_logical(d, dev));
  };

  d->move_to({x1, y1});
  int64_t done = 0;
  int32_t across = centre;
  bool first = true;
  // Each round moves on by at least the two flat runs (Fd >= 1).
  while (done < total) {
    struct Piece {
      int64_t advance;
      int32_t to;
    };
    const Piece pieces[4] = {{first ? Ha / 2 : Ha, near_edge}, {Fd, near_edge}, {Ha, far_edge}, {Fd, far_edge}};
    first = false;
    for (const Piece& piece : pieces) {
      if (done + piece.advance >= total) {
        int64_t overshoot = done + piece.advance - total;
        int32_t to = piece.to;
        if (to != across && overshoot > 0) {
          // Pulled back along the diagonal toward where it came from.
          int64_t rise = to - across;
          int64_t back = std::min<int64_t>(overshoot, std::abs(rise));
          to = int32_t(to - (rise > 0 ? back : -back));
        }
        draw_to(total, to);
        done = total;
        break;
      }
      done += piece.advance;
      across = piece.to;
      draw_to(done, across);
    }
  }
  return 1;
}

}  // namespace backdrop
