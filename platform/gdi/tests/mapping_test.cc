/*
 * Checks the arithmetic that turns logical units into device pixels and back, from the rounding in
 * mul_div up to the mapping modes. A Mapping is built from its horizontal and vertical resolution,
 * then given a mode; the mode decides whether the extents set afterwards are accepted or refused.
 */
#include "platform/gdi/mapping.h"

#include <gtest/gtest.h>

namespace platform::gdi {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  // 7 * 3 / -2 is -10.5 and gives -11, while 4 / 3 rounds down to 1 and 5 / 3 up to 2.
  struct Case { int32_t a, b, c, want; } cases[] = {
      {5, 1, 2, 3}, {-5, 1, 2, -3}, {4, 1, 3, 1}, {5, 1, 3, 2}, {7, 3, -2, -11},
      {2000000000, 3, 4, 1500000000},  // the product exceeds 32 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mul_div(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
  }
}

TEST(Mapping, FixedModesConvertByResolutionWithYUp) {
  struct Case { MapMode mode; Point logical; Point device; } cases[] = {
      {MapMode::kText, {10, 20}, {10, 20}},
      {MapMode::kLoMetric, {254, -254}, {300, 300}},    // one inch at 300 dpi
      {MapMode::kHiMetric, {2540, -1270}, {300, 150}},
      {MapMode::kLoEnglish, {100, -50}, {300, 150}},
      {MapMode::kHiEnglish, {1000, -1000}, {300, 300}},
      {MapMode::kTwips, {1440, -720}, {300, 150}},
      {MapMode::kTwips, {5, -5}, {1, 1}},                 // 1.04 px rounds to 1
      {MapMode::kLoMetric, {1, -1}, {1, 1}},              // 1.18 px
  };
  for (const auto& c : cases) {
    Mapping m(300, 300);
    m.set_mode(c.mode);
    EXPECT_EQ(m.to_device(c.logical), c.device) << int(c.mode);
  }
}

TEST(Mapping, RoundTripLandsOnTheNearestLogicalValueOfThePixel) {
  Mapping m(96, 96);
  m.set_mode(MapMode::kHiMetric);  // 26.46 logical units per pixel
  for (int32_t x = 0; x < 3000; x += 7) {
    Point d = m.to_device({x, -x});
    Point back = m.to_logical(d);
    EXPECT_EQ(m.to_device(back), d);
    // 2540 / 96 is 26.46 units a pixel, so half a pixel is 13.23, and 14 is the next whole number.
    EXPECT_LE(std::abs(back.x - x), 14) << x;  // within half a pixel
  }
}

TEST(Mapping, AnisotropicUsesOriginsAndExtents) {
  Mapping m(96, 96);
  m.set_mode(MapMode::kAnisotropic);
  ASSERT_TRUE(m.set_window_extent({1000, 1000}));
  ASSERT_TRUE(m.set_viewport_extent({500, -250}));
  m.set_window_origin({100, 100});
  m.set_viewport_origin({10, 300});
  // x: (300 - 100) * 500 / 1000 + 10 = 110. y: (500 - 100) * -250 / 1000 + 300 = 200; the negative
  // extent turns the axis over.
  EXPECT_EQ(m.to_device({300, 500}), (Point{110, 200}));
  EXPECT_EQ(m.to_logical({110, 200}), (Point{300, 500}));
  EXPECT_FALSE(m.set_window_extent({0, 5}));
}

TEST(Mapping, IsotropicShrinksTheLargerViewportScale) {
  Mapping m(100, 100);
  m.set_mode(MapMode::kIsotropic);
  m.set_window_extent({100, 100});
  m.set_viewport_extent({400, -200});
  // The scales asked for are 4 across and 2 down, so the width comes down from 400 to 200. The
  // height keeps its size and its sign.
  EXPECT_EQ(m.viewport_extent(), (Extent{200, -200}));
}

TEST(Mapping, ExtentsOfFixedModesCannotBeChanged) {
  Mapping m(96, 96);
  m.set_mode(MapMode::kLoMetric);
  EXPECT_FALSE(m.set_window_extent({5, 5}));
  EXPECT_EQ(m.window_extent(), (Extent{254, 254}));
}

}  // namespace
}  // namespace platform::gdi
