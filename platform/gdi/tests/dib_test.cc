// DIBs drawn stretched: where the bits start, the stretching modes when an
// image shrinks, mirrored rectangles, and the DIBs refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"

namespace {

namespace gdi = platform::gdi;
using Bytes = std::vector<uint8_t>;

// A bottom-up DIB of one row: `bits` bits a pixel, its colour table, the row.
Bytes dib(int32_t width, uint16_t bits, const Bytes& colours, const Bytes& row, uint32_t compression = 0) {
  Bytes b(40, 0);
  b[0] = 40;
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(uint32_t(width) >> (8 * i));
  b[8] = 1;
  b[12] = 1;
  b[14] = uint8_t(bits);
  b[16] = uint8_t(compression);
  b.insert(b.end(), colours.begin(), colours.end());
  b.insert(b.end(), row.begin(), row.end());
  return b;
}
const Bytes kBlackWhite = {0, 0, 0, 0, 255, 255, 255, 0};

struct Image {
  Image() : dc(gdi::DeviceContext::create_image(40, 4)) {}
  ~Image() { gdi::DeviceContext::destroy(dc); }
  gdi::DeviceContext* dc;
};

TEST(Dib, WhereTheBitsStart) {
  struct Case {
    uint16_t bits;
    uint32_t compression, colours;
    int64_t offset;
  } cases[] = {
      {1, 0, 2, 48}, {4, 0, 16, 104}, {8, 0, 3, 52}, {24, 0, 0, 40}, {24, 0, 2, 48},
      {16, 3, 0, 52}, {32, 3, 0, 52}, {16, 0, 0, 40}, {32, 0, 1, 44}, {2, 0, 4, -1}, {0, 0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gdi::dib_bits_offset(40, c.bits, c.compression, c.colours), c.offset) << c.bits;
}

TEST(Dib, ShrinkingByTheStretchingMode) {
  // 40 white pixels but one black at 17, drawn 10 wide: one pixel covers 4.
  Bytes row(8, 0xFF);
  row[2] = 0xBF;
  Bytes image = dib(40, 1, kBlackWhite, row);
  struct Case {
    int32_t mode;
    gdi::Color at4;
  } cases[] = {{1, gdi::kBlack}, {2, gdi::kWhite}, {3, gdi::kWhite}, {4, gdi::rgb(191, 191, 191)}};
  for (const Case& c : cases) {
    Image page;
    page.dc->set_stretch_mode(c.mode);
    ASSERT_EQ(gdi::stretch_dib(page.dc, {0, 0, 10, 1}, image.data(), image.size()), 1);
    EXPECT_EQ(page.dc->pixel({4, 0}), c.at4) << c.mode;
    EXPECT_EQ(page.dc->pixel({3, 0}), gdi::kWhite);
  }
}

TEST(Dib, MirroredAndScaledRectangles) {
  // Two pixels, black then white.
  Bytes image = dib(2, 1, kBlackWhite, {0x40, 0, 0, 0});
  Image page;
  ASSERT_EQ(gdi::stretch_dib(page.dc, {10, 0, 0, 2}, image.data(), image.size()), 1);
  EXPECT_EQ(page.dc->pixel({0, 1}), gdi::kWhite);
  EXPECT_EQ(page.dc->pixel({4, 1}), gdi::kWhite);
  EXPECT_EQ(page.dc->pixel({5, 1}), gdi::kBlack);
  EXPECT_EQ(page.dc->pixel({9, 0}), gdi::kBlack);
  // Logical units of a mapping; a rectangle partly off the surface.
  page.dc->set_map_mode(gdi::MapMode::kAnisotropic);
  page.dc->set_window_extent({2, 2});
  page.dc->set_viewport_extent({1, 1});
  ASSERT_EQ(gdi::stretch_dib(page.dc, {-20, 4, 60, 6}, image.data(), image.size()), 1);
  EXPECT_EQ(page.dc->pixel({9, 2}), gdi::kBlack);
  EXPECT_EQ(page.dc->pixel({10, 2}), gdi::kWhite);
}

// Run-length rows: runs, an absolute run, a move (the pixels it passes
// keep index 0), the end of the picture; 4 bits: two indexes in turn.
TEST(Dib, RunLengthRows) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      // Index 0 black, 1 white. Row 0 (the bottom): moved 2 right, then 2 of
      // index 1. Row 1: 1 of index 1, then 3 as they are: 0, 1, 0.
      {"8 bits", [] {
         Bytes b = dib(4, 8, kBlackWhite, {0, 2, 2, 0, 2, 1, 0, 0, 1, 1, 0, 3, 0, 1, 0, 0, 0, 1}, 1);
         b[8] = 2;
         b[32] = 2;  // two colours
         return b;
       }()},
      {"4 bits", [] {
         Bytes b = dib(4, 4, Bytes(kBlackWhite.begin(), kBlackWhite.end()),
                       {0, 2, 2, 0, 2, 0x11, 0, 0, 1, 0x11, 0, 3, 0x01, 0x00, 0, 1}, 2);
         b[8] = 2;
         b[32] = 2;  // two colours
         return b;
       }()},
  };
  for (const Case& c : cases) {
    Image page;
    ASSERT_EQ(gdi::stretch_dib(page.dc, {0, 0, 4, 2}, c.bytes.data(), c.bytes.size()), 2) << c.what;
    const gdi::Color top[4] = {gdi::kWhite, gdi::kBlack, gdi::kWhite, gdi::kBlack};
    const gdi::Color bottom[4] = {gdi::kBlack, gdi::kBlack, gdi::kWhite, gdi::kWhite};
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(page.dc->pixel({x, 0}), top[x]) << c.what << " " << x;
      EXPECT_EQ(page.dc->pixel({x, 1}), bottom[x]) << c.what << " " << x;
    }
  }
}

TEST(Dib, RefusedWholeAndNothingDrawn) {
  Bytes good = dib(2, 24, {}, {0, 0, 0, 0, 0, 0, 0, 0});
  Bytes cut(good.begin(), good.end() - 1);
  Bytes small_header = good;
  small_header[0] = 12;
  Bytes no_width = good;
  no_width[4] = 0;
  Bytes masks_missing = dib(2, 16, {}, {}, 3);
  // Runs of a picture 100,000 pixels square: too many to expand.
  Bytes huge_runs = dib(100000, 8, kBlackWhite, {0, 1}, 1);
  for (int i = 0; i < 4; ++i) huge_runs[8 + i] = uint8_t(uint32_t(100000) >> (8 * i));
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"rows past the bytes held", cut},       {"header of 12 bytes", small_header},
      {"width 0", no_width},                   {"bit count 2", dib(4, 2, kBlackWhite, {0, 0, 0, 0})},
      {"run-length compression of 24 bits", dib(2, 24, {}, {0, 0, 0, 0, 0, 0, 0, 0}, 1)},
      {"runs past the padded row", dib(2, 8, kBlackWhite, {5, 1, 0, 1}, 1)},
      {"runs ending early", dib(2, 8, kBlackWhite, {2, 1}, 1)},
      {"runs of a picture too large to expand", huge_runs},
      {"JPEG", dib(2, 24, {}, {0, 0, 0, 0, 0, 0, 0, 0}, 4)},
      {"bit fields past the bytes held", masks_missing},
      {"colours past the bytes held", dib(2, 8, Bytes(16, 0), {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    Image page;
    EXPECT_EQ(gdi::stretch_dib(page.dc, {0, 0, 10, 4}, c.bytes.data(), c.bytes.size()), gdi::kDibError) << c.what;
    EXPECT_EQ(page.dc->pixel({1, 1}), gdi::kWhite) << c.what;
  }
  Image page;
  EXPECT_EQ(gdi::stretch_dib(page.dc, {0, 0, 10, 4}, good.data(), good.size()), 1);
  EXPECT_EQ(page.dc->pixel({1, 1}), gdi::kBlack);
  EXPECT_EQ(gdi::stretch_dib(nullptr, {0, 0, 10, 4}, good.data(), good.size()), gdi::kDibError);
  EXPECT_EQ(gdi::stretch_dib(page.dc, {0, 0, 10, 4}, nullptr, 0), gdi::kDibError);
}

}  // namespace
