// Fills and stretched copies land exactly on the pixels they name, whether
// they take the direct pixel path (no clipping, or one clipping rectangle)
// or the general drawing path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/device_context.h"

namespace platform::gdi {
namespace {

struct StretchDcDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using StretchDc = std::unique_ptr<DeviceContext, StretchDcDeleter>;

struct StretchCase {
  const char* what;
  Rect dest;
  Rect src;
  std::vector<Rect> clip;  // none: no clipping region
};

Region* region_of(const std::vector<Rect>& parts) {
  Region* clip = nullptr;
  for (const Rect& r : parts) {
    if (clip == nullptr) clip = new Region(r);
    else clip->combine(Region(r), RegionOp::kOr);
  }
  return clip;
}

TEST(StretchBlt, EveryPixelComesFromItsNearestSourcePixel) {
  // A 3 x 2 source of six colours, in a 4 x 3 bitmap so that source
  // rectangles can start inside it.
  const uint32_t colours[12] = {0x110000, 0x220000, 0x330000, 0x440000,
                                0x001100, 0x002200, 0x003300, 0x004400,
                                0x000011, 0x000022, 0x000033, 0x000044};
  const StretchCase cases[] = {
      {"whole factors 4 x 3", {2, 1, 14, 7}, {0, 0, 3, 2}, {}},
      {"factor 1 (a plain copy)", {5, 5, 8, 7}, {1, 1, 4, 3}, {}},
      {"off the surface's edges", {-3, -2, 21, 10}, {0, 0, 3, 2}, {}},
      {"one clipping rectangle", {0, 0, 12, 8}, {0, 0, 3, 2}, {{2, 1, 9, 6}}},
      {"two clipping rectangles", {0, 0, 12, 8}, {0, 0, 3, 2}, {{0, 0, 3, 3}, {6, 4, 11, 8}}},
      {"factors that are not whole", {1, 1, 9, 5}, {0, 0, 3, 3}, {}},
      {"shrinking", {0, 0, 2, 2}, {0, 0, 3, 3}, {}},
  };
  // (Factors that put a destination pixel's centre exactly on a source
  // pixel's edge are left out: which side wins there is the drawing
  // library's choice.)
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.what);
    StretchDc screen(DeviceContext::create_image(16, 9));
    StretchDc mem(DeviceContext::create_memory(screen.get()));
    Bitmap* bm = create_bitmap(4, 3, 32, colours);
    Object* initial = mem->select(bm);
    ASSERT_NE(initial, nullptr);
    Region* clip = region_of(c.clip);
    if (clip != nullptr) screen->select_clip_region(clip);
    ASSERT_TRUE(screen->stretch_blt(c.dest, mem.get(), c.src));
    const Rect& d = c.dest;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 16; ++x) {
        bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom &&
                      (clip == nullptr || clip->contains({x, y}));
        Color want = kWhite;
        if (inside) {
          int sx = c.src.left + (2 * (x - d.left) + 1) * c.src.width() / (2 * d.width());
          int sy = c.src.top + (2 * (y - d.top) + 1) * c.src.height() / (2 * d.height());
          want = bm->pixel(sx, sy);
        }
        ASSERT_EQ(screen->pixel({x, y}), want) << "at " << x << "," << y;
      }
    mem->select(initial);
    delete_object(bm);
    delete clip;
  }
}

TEST(FillRects, CoverTheirBoxesInsideTheClippingRegion) {
  const std::vector<std::vector<Rect>> clips = {{}, {{3, 2, 12, 7}}, {{0, 0, 4, 4}, {8, 5, 16, 9}}};
  // Mirrored, empty, partly off the surface, overlapping.
  const Rect boxes[] = {{5, 1, 2, 4}, {6, 6, 6, 8}, {-2, 7, 3, 12}, {9, 0, 15, 6}, {10, 3, 14, 8}};
  for (const auto& parts : clips) {
    SCOPED_TRACE(parts.size());
    StretchDc screen(DeviceContext::create_image(16, 9));
    Region* clip = region_of(parts);
    if (clip != nullptr) screen->select_clip_region(clip);
    ASSERT_TRUE(screen->fill_rects(boxes, 5, stock_black_brush()));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 16; ++x) {
        bool in_box = false;
        for (const Rect& b : boxes)
          in_box |= x >= std::min(b.left, b.right) && x < std::max(b.left, b.right) &&
                    y >= std::min(b.top, b.bottom) && y < std::max(b.top, b.bottom);
        bool ink = in_box && (clip == nullptr || clip->contains({x, y}));
        ASSERT_EQ(screen->pixel({x, y}), ink ? kBlack : kWhite) << "at " << x << "," << y;
      }
    delete clip;
  }
}

// The same drawing twice: on a context whose clipping makes it take the
// direct path (or none) and drawn by the general calls.
struct DirectCase {
  const char* what;
  std::vector<Rect> clip;
};
const DirectCase kDirectCases[] = {
    {"no clipping", {}},
    {"one clipping rectangle", {{3, 1, 27, 12}}},
    {"two clipping rectangles", {{0, 0, 9, 6}, {14, 7, 30, 14}}},
};

// Two black 30 x 14 pages under the same clipping: `got` for the call under
// test, `want` for the general calls.
struct PagePair {
  StretchDc got{DeviceContext::create_image(30, 14)};
  StretchDc want{DeviceContext::create_image(30, 14)};
  std::unique_ptr<Region> clip;
  explicit PagePair(const std::vector<Rect>& parts) : clip(region_of(parts)) {
    for (DeviceContext* dc : {got.get(), want.get()}) {
      dc->fill_rect({0, 0, 30, 14}, stock_black_brush());
      if (clip) dc->select_clip_region(clip.get());
    }
  }
  void expect_same_pixels() const {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(got->pixel({x, y}), want->pixel({x, y})) << "at " << x << "," << y;
  }
};

TEST(FillBarsOn, PaintsWhatTheGroundAndTheBarsAsRectanglesPaint) {
  const Rect ground{-2, 1, 26, 13};
  struct Bars {
    int32_t left;
    std::vector<int32_t> widths;  // bar, space, bar, ...
    bool inside;                  // every bar inside the ground
  } sets[] = {
      {3, {1, 2, 3, 1, 0, 2, 4}, true},   // an empty bar
      {-4, {3, 1, -2, 5, 2}, true},       // off the surface, a space going back
      {20, {2, 1, 8}, false},             // the last bar beyond the ground
  };
  for (const DirectCase& c : kDirectCases)
    for (const Bars& b : sets) {
      SCOPED_TRACE(c.what);
      PagePair pages(c.clip);
      std::vector<Rect> rects;
      int32_t x = b.left;
      for (size_t i = 0; i < b.widths.size(); x += b.widths[i], ++i)
        if (i % 2 == 0 && b.widths[i] > 0) rects.push_back({x, 3, x + b.widths[i], 10});
      bool direct = pages.got->fill_bars_on(ground, stock_white_brush(), b.left, 3, 10,
                                            b.widths.data(), int(b.widths.size()),
                                            stock_black_brush());
      EXPECT_EQ(direct, c.clip.size() < 2 && b.inside);
      if (direct) {
        pages.want->fill_rect(ground, stock_white_brush());
        pages.want->fill_rects(rects.data(), int(rects.size()), stock_black_brush());
      }
      pages.expect_same_pixels();
    }
}

TEST(PaintBits, PaintsWhatCopyingTheirMonochromeBitmapPaints) {
  // 13 x 3 bits, rows padded to 16 bits: starting on and off byte edges,
  // partly off the surface.
  const uint8_t bits[] = {0xA5, 0x38, 0xFF, 0x00, 0x0F, 0xF0};
  for (const DirectCase& c : kDirectCases)
    for (Point at : {Point{0, 0}, Point{5, 2}, Point{-3, 4}, Point{24, 12}}) {
      SCOPED_TRACE(c.what);
      PagePair pages(c.clip);
      bool direct = pages.got->paint_bits(at, 13, 3, bits, 2);
      EXPECT_EQ(direct, c.clip.size() < 2);
      if (!direct) continue;
      // Monochrome bitmaps hold ink as 0.
      uint8_t inverted[6];
      for (int i = 0; i < 6; ++i) inverted[i] = uint8_t(~bits[i]);
      Bitmap* bm = create_bitmap(13, 3, 1, inverted);
      StretchDc mem(DeviceContext::create_memory(pages.want.get()));
      Object* initial = mem->select(bm);
      ASSERT_TRUE(pages.want->bit_blt(at, {13, 3}, mem.get(), {0, 0}));
      pages.expect_same_pixels();
      mem->select(initial);
      delete_object(bm);
    }
}

}  // namespace
}  // namespace platform::gdi
