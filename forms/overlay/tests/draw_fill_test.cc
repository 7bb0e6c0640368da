// Shading densities and fills: the ink of each density in an 8 x 8 cell,
// transparent fills over colour, and the brushes a fill makes.
#include <gtest/gtest.h>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/tests/draw_fixture.h"

namespace {

using namespace draw_fixture;

constexpr uint32_t kRed = gdi::rgb(255, 0, 0);
const OverlayBoxAttr kSquareBox{0, {0, 0, 0, 0}};

int ink_in_cell(Dc& dc, int32_t x0, int32_t y0, gdi::Color ink) {
  int n = 0;
  for (int32_t y = y0; y < y0 + 8; ++y)
    for (int32_t x = x0; x < x0 + 8; ++x) n += dc->pixel({x, y}) == ink;
  return n;
}

TEST(HatchFill, InkOfEveryDensity) {
  const struct {
    int32_t density;
    int ink;
  } densities[] = {{50, 2},   {100, 4},  {125, 4},  {200, 8},  {250, 16}, {300, 24},
                   {375, 28}, {400, 30}, {500, 32}, {600, 40}, {625, 40}, {700, 48},
                   {750, 56}, {800, 60}, {875, 60}, {900, 62}, {1000, 64}};
  for (const auto& d : densities) {
    Dc dc(Units::kPixels, 64, 64);
    OverlayLineAttr none = line_of(kLineNone, 0);
    ASSERT_EQ(foExtRectangle(dc, 8, 8, 40, 40, d.density, 0, &none, &kSquareBox, nullptr), 1) << d.density;
    EXPECT_EQ(ink_in_cell(dc, 16, 16, gdi::kBlack), d.ink) << d.density;
    EXPECT_EQ(ink_in_cell(dc, 16, 16, gdi::kWhite), 64 - d.ink) << d.density;
    EXPECT_FALSE(dc.ink(40, 20)) << "right edge excluded";
    if (d.density == 50) {
      // Rows 7F FF FF FF F7: the tile laid from the device origin.
      EXPECT_TRUE(dc.ink(16, 16));
      EXPECT_TRUE(dc.ink(20, 20));
    }
  }
}

TEST(HatchFill, HatchBrushes) {
  EXPECT_EQ(foGetHatchBrush(0), gdi::stock_null_brush());
  for (int32_t none : {60, 1001, -50}) EXPECT_EQ(foGetHatchBrush(none), nullptr) << none;
  auto* fifty = static_cast<gdi::Brush*>(foGetHatchBrush(50));
  ASSERT_NE(fifty, nullptr);
  EXPECT_EQ(fifty->style, gdi::BrushStyle::kPattern);
  // Rows 7F and F7: ink at the top left pixel and at x 4 of row 4.
  EXPECT_TRUE(fifty->is_ink(0, 0));
  EXPECT_TRUE(fifty->is_ink(4, 4));
  EXPECT_FALSE(fifty->is_ink(1, 0));
  gdi::delete_object(fifty);
}

TEST(HatchFill, TransparentFillKeepsThePageUnderPaper) {
  for (bool ellipse : {false, true}) {
    Dc dc(Units::kPixels, 64, 64);
    gdi::Brush* red = gdi::create_solid_brush(kRed);
    dc->fill_rect({0, 0, 64, 64}, red);
    dc->set_text_color(gdi::rgb(0, 0, 255));
    OverlayLineAttr none = line_of(kLineNone, 0);
    if (ellipse) {
      ASSERT_EQ(foExtEllipse(dc, 32, 32, 30, 30, 500, kFillTransparent, &none, nullptr), 1);
    } else {
      ASSERT_EQ(foExtRectangle(dc, 4, 4, 60, 60, 500, kFillTransparent, &none, &kSquareBox, nullptr), 1);
    }
    EXPECT_EQ(ink_in_cell(dc, 24, 24, kRed), 32) << ellipse;
    EXPECT_EQ(ink_in_cell(dc, 24, 24, gdi::rgb(0, 0, 255)), 32) << ellipse;
    // With density 1000 an ellipse fill is an ordinary fill.
    if (ellipse) {
      ASSERT_EQ(foExtEllipse(dc, 32, 32, 30, 30, 1000, kFillTransparent, &none, nullptr), 1);
      EXPECT_EQ(ink_in_cell(dc, 24, 24, gdi::rgb(0, 0, 255)), 64);
    }
    gdi::delete_object(red);
  }
}

TEST(HatchFill, SelectedBrushFills) {
  // Fill 1001 uses the caller's brush; a solid one makes the transparent
  // fill an ordinary one.
  Dc dc(Units::kPixels, 64, 64);
  gdi::Brush* red = gdi::create_solid_brush(kRed);
  gdi::Object* old = dc->select(red);
  OverlayLineAttr none = line_of(kLineNone, 0);
  ASSERT_EQ(foExtRectangle(dc, 4, 4, 60, 60, kFillSelectedBrush, kFillTransparent, &none, &kSquareBox, nullptr), 1);
  EXPECT_EQ(ink_in_cell(dc, 24, 24, kRed), 64);
  EXPECT_EQ(dc->brush(), red);
  dc->select(old);
  gdi::delete_object(red);
}

TEST(HatchFill, ABoxWithoutRecordMakesAndDeletesOneBrush) {
  Dc dc(Units::kPixels, 64, 64);
  int64_t made = gdi::objects_made(gdi::ObjectKind::kBrush);
  int64_t live = gdi::live_objects(gdi::ObjectKind::kBrush);
  OverlayLineAttr none = line_of(kLineNone, 0);
  ASSERT_EQ(foExtRectangle(dc, 4, 4, 60, 60, 500, 0, &none, &kSquareBox, nullptr), 1);
  EXPECT_EQ(gdi::objects_made(gdi::ObjectKind::kBrush), made + 1);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kBrush), live);
  EXPECT_EQ(dc->brush(), gdi::stock_white_brush());
}

TEST(HatchFill, RoundedBoxPolygon) {
  // Four radii of 0: the whole rectangle; rounded corners leave their
  // corner pixels.
  Dc square(Units::kPixels, 64, 64), round(Units::kPixels, 64, 64);
  square->select(gdi::stock_black_brush());
  round->select(gdi::stock_black_brush());
  EXPECT_EQ(backdrop::FillRoundedBox(square, 4, 4, 60, 60, 0, 0, 0, 0, 0, nullptr), 1);
  EXPECT_EQ(square.ink_count(), 56 * 56);
  EXPECT_EQ(backdrop::FillRoundedBox(round, 4, 4, 60, 60, 10, 10, 10, 10, 0, nullptr), 1);
  EXPECT_FALSE(round.ink(4, 4));
  EXPECT_TRUE(round.ink(32, 5));
  EXPECT_EQ(backdrop::FillRoundedBox(nullptr, 4, 4, 60, 60, 0, 0, 0, 0, 0, nullptr), 0);
  square->select(gdi::stock_white_brush());
  round->select(gdi::stock_white_brush());
}

}  // namespace
