// Rounded hatched boxes: the interior cut into a 5 x 5 grid by the corner
// radii, every cell outside the rounded corners filled as a rectangle, and
// a filled quarter sector in each rounded corner.
#include <algorithm>
#include <cstdlib>

#include "forms/overlay/commands/line_rules.h"

namespace backdrop::commands {
namespace {

// Turns one rounded hatched box into printer commands. fovdarchatch has fordarchatch read the
// element, copies its corners and radii into a Box, selects the hatch pattern and derives five
// column widths and five row heights. mark_corners then clears the cells that the sectors cover,
// clip_cell trims the others, and what remains goes out as rectangles ahead of the quarter
// sectors. The Corner values index both the attribute radii and Box::r, so they must keep the
// order of the attributes.
enum Corner { kTopRight = 0, kBottomRight = 1, kTopLeft = 2, kBottomLeft = 3 };

struct Box {
  int32_t x1, y1, x2, y2;
  int32_t r[4];  // by Corner
};

// The cells that lie in a rounded corner stay empty.
void mark_corners(const Box& b, bool fill[5][5]) {
  struct CornerCells {
    // vertical is the corner on the same left or right side, horizontal the one on the same top or
    // bottom side.
    Corner k, vertical, horizontal;
    int outer_column, inner_column, outer_row, inner_row;
  };
  static constexpr CornerCells kCorners[4] = {
      {kTopLeft, kBottomLeft, kTopRight, 0, 1, 0, 1},
      {kTopRight, kBottomRight, kTopLeft, 4, 3, 0, 1},
      {kBottomLeft, kTopLeft, kBottomRight, 0, 1, 4, 3},
      {kBottomRight, kTopRight, kBottomLeft, 4, 3, 4, 3},
  };
  for (const CornerCells& c : kCorners) {
    int32_t rk = b.r[c.k];
    if (rk == 0) continue;
    // The larger radius of a side spans its outer and inner cells, the smaller one just the outer.
    // With top left 30, bottom left 20 and top right 40, v holds and h does not, so columns 0 and
    // 1 of row 0 are cleared.
    bool v = b.r[c.vertical] <= rk, h = b.r[c.horizontal] <= rk;
    fill[c.outer_row][c.outer_column] = false;
    if (v) fill[c.outer_row][c.inner_column] = false;
    if (h) fill[c.inner_row][c.outer_column] = false;
    if (v && h) fill[c.inner_row][c.inner_column] = false;
  }
}

// The cell's sides kept out of the rounded corners they reach.
void clip_cell(const Box& b, int32_t& l, int32_t& r, int32_t& t, int32_t& bottom) {
  // The references let a trim reach the caller's side whichever way round the two lie: the middle
  // row is negative when the radii exceed the box height.
  int32_t& low_y = t < bottom ? t : bottom;
  int32_t& high_y = t < bottom ? bottom : t;
  int32_t low_x = std::min(l, r), high_x = std::max(l, r);
  if (b.r[kBottomRight] != 0 && high_x == b.x2 && high_y > b.y2 - b.r[kBottomRight]) high_y = b.y2 - b.r[kBottomRight];
  if (b.r[kTopLeft] != 0 && low_x == b.x1 && low_y < b.y1 + b.r[kTopLeft]) low_y = b.y1 + b.r[kTopLeft];
  if (b.r[kTopRight] != 0 && high_x == b.x2 && low_y < b.y1 + b.r[kTopRight]) low_y = b.y1 + b.r[kTopRight];
  if (b.r[kBottomLeft] != 0 && low_x == b.x1 && high_y > b.y2 - b.r[kBottomLeft]) high_y = b.y2 - b.r[kBottomLeft];
}

}  // namespace

int32_t fovdarchatch(const ConverterCall& call) {
  OverlayPackedPoint p1{}, p2{};
  OverlayRectOutput out{&p1, &p2, nullptr};
  if (int32_t r = fordarchatch(call.cursor, call.remaining, call.attributes, call.resolution, &out, call.state);
      r != 0) {
    return r;
  }
  const OverlayPrimitiveAttributes& a = *call.attributes;
  Box b{p1.x, p1.y, p2.x, p2.y, {}};
  // The cast through uint16_t keeps the radii from being negative in the differences below.
  for (int i = 0; i < 4; ++i) b.r[i] = static_cast<uint16_t>(a.cornerRadius[i]);
  call.out->esc_q({static_cast<int8_t>(a.hatchNumber)}, 'q');
  const int32_t* r = b.r;
  int32_t columns[5] = {std::min(r[kTopLeft], r[kBottomLeft]), std::abs(r[kTopLeft] - r[kBottomLeft]), 0,
                        std::abs(r[kTopRight] - r[kBottomRight]), std::min(r[kTopRight], r[kBottomRight])};
  int32_t rows[5] = {std::min(r[kTopLeft], r[kTopRight]), std::abs(r[kTopLeft] - r[kTopRight]), 0,
                     std::abs(r[kBottomLeft] - r[kBottomRight]), std::min(r[kBottomLeft], r[kBottomRight])};
  // The middle takes the rest, so the widths add up to the box: width 100 with left radii 30 and
  // 20 and right radii 10 and 10 gives 20, 10, 60, 0, 10.
  columns[2] = b.x2 - b.x1 - columns[0] - columns[1] - columns[3] - columns[4];
  rows[2] = b.y2 - b.y1 - rows[0] - rows[1] - rows[3] - rows[4];
  bool fill[5][5];
  for (auto& row : fill) std::fill(row, row + 5, true);
  mark_corners(b, fill);
  int32_t top = b.y1;
  for (int row = 0; row < 5; top += rows[row], ++row) {
    int32_t left = b.x1;
    // left moves on by the current width before column changes, and does so after a skipped cell
    // too.
    for (int column = 0; column < 5; left += columns[column], ++column) {
      if (!fill[row][column] || columns[column] == 0 || rows[row] == 0) continue;
      int32_t l = left, rr = left + columns[column], t = top, bt = top + rows[row];
      clip_cell(b, l, rr, t, bt);
      if (l != rr && t != bt) call.out->esc_q({0, 1, dots(l), dots(t), dots(rr), dots(bt)}, 'z');
    }
  }
  struct Sector {
    Corner k;
    int32_t sx, sy;  // the centre's side: +1 from x1/y1, -1 from x2/y2
    int32_t start, end;
  };
  static constexpr Sector kSectors[4] = {
      {kTopLeft, 1, 1, 90, 180}, {kTopRight, -1, 1, 0, 90}, {kBottomLeft, 1, -1, 180, 270}, {kBottomRight, -1, -1, 270, 360}};
  for (const Sector& s : kSectors) {
    int32_t rad = b.r[s.k];
    if (rad == 0) continue;
    int32_t cx = s.sx > 0 ? b.x1 + rad : b.x2 - rad;
    int32_t cy = s.sy > 0 ? b.y1 + rad : b.y2 - rad;
    call.out->esc_q({0, 1, dots(cx), dots(cy), dots(rad), s.start, s.end}, '|');
  }
  return written(call);
}

}  // namespace backdrop::commands
