// Box fills with pattern brushes, and the fills of upright rectangular
// polygons, are written straight into an image; they must paint what cairo
// paints: the tile from the device origin, its paper left out under a
// transparent background.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/tests/general_path_pages.h"

namespace platform::gdi {
namespace {

// A pattern brush of w x h from rows of bits (bit 7 leftmost, set: paper).
Brush* tile_brush(int32_t w, int32_t h, const uint8_t* rows) {
  uint8_t bits[16] = {};
  for (int32_t y = 0; y < h; ++y) {
    bits[2 * y] = rows[y];
    bits[2 * y + 1] = 0xFF;
  }
  Bitmap* bitmap = create_bitmap(w, h, 1, bits);
  Brush* brush = create_pattern_brush(bitmap);
  delete_object(bitmap);
  return brush;
}

TEST(TiledFill, PaintsWhatCairoPaints) {
  const uint8_t hatch[8] = {0x55, 0xAB, 0x55, 0xAA, 0x55, 0xBA, 0x55, 0xAA};
  const uint8_t odd[5] = {0x20, 0xC0, 0x60, 0xA0, 0x00};
  struct Tile {
    int32_t w, h;
    const uint8_t* rows;
  } tiles[] = {{8, 8, hatch}, {3, 5, odd}};
  for (const Tile& t : tiles)
    for (bool opaque : {true, false}) {
      SCOPED_TRACE(std::to_string(t.w) + " x " + std::to_string(t.h) + (opaque ? " opaque" : " transparent"));
      GeneralPathPages pages(61, 47);
      Brush* brush = tile_brush(t.w, t.h, t.rows);
      Brush* ground = create_solid_brush(rgb(0, 160, 0));
      Pen* pen = create_pen(PenStyle::kSolid, 2, rgb(90, 90, 90));
      pages.draw([&](DeviceContext* dc) {
        dc->fill_rect({10, 5, 50, 40}, ground);
        dc->set_text_color(rgb(200, 0, 0));
        dc->set_background_color(rgb(0, 0, 220));
        dc->set_background_opaque(opaque);
        // Mirrored, partly off the page, empty, inside one tile.
        const Rect boxes[] = {{3, 2, 17, 11}, {30, 20, 21, 9}, {-4, 30, 9, 52}, {40, 3, 40, 9}, {49, 40, 51, 44}};
        dc->fill_rects(boxes, 5, brush);
        dc->select(brush);
        Object* old_pen = dc->select(stock_null_pen());
        dc->rectangle({44, 1, 59, 13});
        // Upright rectangles either way round, closed or not, and a shape
        // that is none.
        const Point across[4] = {{20, 30}, {33, 30}, {33, 44}, {20, 44}};
        const Point down[5] = {{58, 46}, {58, 20}, {36, 20}, {36, 46}, {58, 46}};
        const Point slant[4] = {{2, 12}, {12, 14}, {12, 24}, {2, 24}};
        dc->polygon(across, 4);
        dc->polygon(down, 5);
        dc->polygon(slant, 4);
        // With an outline drawn over the fill.
        dc->select(pen);
        dc->rectangle({24, 12, 35, 19});
        const Point framed[4] = {{5, 36}, {15, 36}, {15, 45}, {5, 45}};
        dc->polygon(framed, 4);
        dc->select(old_pen);
        dc->select(stock_white_brush());
      });
      EXPECT_EQ(pages.difference(), "");
      delete_object(brush);
      delete_object(ground);
      delete_object(pen);
    }
}

}  // namespace
}  // namespace platform::gdi
