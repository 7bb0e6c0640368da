// Horizontal and vertical strokes of extended pens on images are written as
// pixel runs; they must cover exactly the pixels cairo's stroke covers.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/tests/general_path_pages.h"

namespace platform::gdi {
namespace {

TEST(AxisStroke, CoversWhatCairoStrokes) {
  const int32_t widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 25, 40};
  const LineCap caps[] = {LineCap::kFlat, LineCap::kSquare, LineCap::kRound};
  // Each direction, lengths from one pixel to past the ends' reach.
  const Point directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int32_t width : widths)
    for (LineCap cap : caps) {
      SCOPED_TRACE("width " + std::to_string(width) + " cap " + std::to_string(int(cap)));
      const int32_t lengths[] = {1, 2, 3, width - 1, width, width + 1, 2 * width + 5, 3 * width + 7};
      const int32_t cell = 4 * width + 12;
      GeneralPathPages pages(cell * 8 + 10, cell * 4 + 10);
      Pen* pen = create_ext_pen(width, kBlack, cap, LineJoin::kRound, nullptr, 0);
      pages.draw([&](DeviceContext* dc) { dc->select(pen); });
      for (int d = 0; d < 4; ++d)
        for (int l = 0; l < 8; ++l) {
          if (lengths[l] < 1) continue;
          Point from{cell * l + cell / 2, cell * d + cell / 2};
          Point to{from.x + directions[d].x * lengths[l], from.y + directions[d].y * lengths[l]};
          // Polylines and lines from the current position alike.
          pages.draw([&](DeviceContext* dc) {
            if (l % 2 == 0) {
              Point pts[2] = {from, to};
              dc->polyline(pts, 2);
            } else {
              dc->move_to(from);
              dc->line_to(to);
            }
          });
        }
      // Cut by the page's edges.
      pages.draw([&](DeviceContext* dc) {
        Point pts[2] = {{-5, 2}, {cell, 2}};
        dc->polyline(pts, 2);
        Point up[2] = {{cell * 8 + 8, cell}, {cell * 8 + 8, -20}};
        dc->polyline(up, 2);
      });
      EXPECT_EQ(pages.difference(), "");
      pages.draw([&](DeviceContext* dc) { dc->select(stock_black_pen()); });
      delete_object(pen);
    }
}

TEST(AxisStroke, FarFromTheOriginAndUnderOneClippingRectangle) {
  GeneralPathPages pages(5000, 60);
  Region clip(Rect{4950, 10, 4990, 40});
  pages.direct->select_clip_region(&clip);
  // The general page's: the same and a pixel far from every stroke.
  Region both(Rect{4950, 10, 4990, 40});
  both.combine(Region(Rect{0, 0, 1, 1}), RegionOp::kOr);
  pages.general->select_clip_region(&both);
  Pen* pen = create_ext_pen(9, rgb(200, 10, 30), LineCap::kRound, LineJoin::kRound, nullptr, 0);
  pages.draw([&](DeviceContext* dc) {
    dc->select(pen);
    Point across[2] = {{4940, 12}, {4995, 12}};
    dc->polyline(across, 2);
    Point down[2] = {{4960, 0}, {4960, 70}};
    dc->polyline(down, 2);
    Point inside[2] = {{4985, 30}, {4975, 30}};
    dc->polyline(inside, 2);
    dc->select(stock_black_pen());
  });
  EXPECT_EQ(pages.difference(), "");
  delete_object(pen);
}

}  // namespace
}  // namespace platform::gdi
