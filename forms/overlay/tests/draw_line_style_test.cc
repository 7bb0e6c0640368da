// Line kinds, their dash patterns and the device measures, on 600 dpi
// contexts in pixels (one unit a pixel) and in overlay units (1440 an inch,
// 2 units a pixel after rounding).
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/tests/draw_fixture.h"

namespace {

using namespace draw_fixture;

// One request to foGetLineStyle and its expected answer. The result is the number of pattern
// elements, 1 for a line drawn without a pattern, 0 for no line and -1 for a refusal.
struct StyleCase {
  const char* name;
  Units units;
  int32_t kind;
  int32_t width;
  std::vector<int32_t> source;  // kind 8
  // The element count the routine is told it may write, which can be less than the buffer really
  // holds.
  int32_t capacity;
  // With 0 the resolution is measured on the context instead.
  int32_t units_per_inch;
  int32_t result;
  std::vector<int32_t> pattern;
};

TEST(LineStyle, PatternsOfEveryKind) {
  // At 1440 an inch the pattern unit is 20 or the line width, whichever is larger. Dashed is six
  // units drawn and two left out: width 10 gives 6 x 20 = 120 and 2 x 20 = 40, width 30 gives 180
  // and 60.
  const StyleCase cases[] = {
      {"dashed width 10", Units::kPixels, 3, 10, {}, 6, 1440, 2, {120, 40}},
      {"the unit becomes the width", Units::kPixels, 3, 30, {}, 6, 1440, 2, {180, 60}},
      {"overlay units, two a pixel", Units::kOverlay, 3, 10, {}, 6, 1440, 2, {120, 40}},
      {"dash-dot", Units::kPixels, 4, 0, {}, 6, 1440, 4, {120, 40, 40, 40}},
      {"long dash double-dot", Units::kPixels, 7, 0, {}, 6, 1440, 6, {160, 60, 60, 60, 60, 60}},
      {"kind 11 is dotted", Units::kPixels, 11, 0, {}, 6, 1440, 2, {40, 40}},
      {"kind -1 is dotted", Units::kPixels, -1, 0, {}, 6, 1440, 2, {40, 40}},
      {"user element under the unit", Units::kPixels, 8, 0, {5, 30}, 6, 1440, 2, {20, 30}},
      {"user count odd", Units::kPixels, 8, 0, {5, 30, 7}, 6, 1440, -1, {}},
      {"user count 0", Units::kPixels, 8, 0, {}, 6, 1440, -1, {}},
      {"capacity too small", Units::kPixels, 7, 0, {}, 4, 1440, -1, {}},
      {"solid with capacity 0", Units::kPixels, 1, 0, {}, 0, 1440, 1, {}},
      {"double with capacity 0", Units::kPixels, 9, 0, {}, 0, 1440, 1, {}},
      {"wave with capacity 0", Units::kPixels, 10, 0, {}, 0, 1440, 1, {}},
      {"no line", Units::kPixels, 0, 0, {}, 6, 1440, 0, {}},
      // One unit an inch: the elements round to no pixel and become one.
      {"elements under a pixel", Units::kOverlay, 2, 0, {}, 6, 1, 2, {2, 2}},
      // The device decides: 1440 an inch measured on the context.
      {"device resolution", Units::kOverlay, 3, 0, {}, 6, 0, 2, {120, 40}},
  };
  for (const StyleCase& c : cases) {
    Dc dc(c.units);
    // The buffer has six elements whatever capacity is passed, and -7 is no pattern length, so a
    // write shows up.
    std::vector<int32_t> out(6, -7);
    // An empty source is passed as null with a count of 0, which is also how the user kind gets
    // its empty pattern.
    const int32_t* source = c.source.empty() ? nullptr : c.source.data();
    EXPECT_EQ(foGetLineStyle(dc, c.kind, c.width, source, int32_t(c.source.size()), out.data(), c.capacity,
                             c.units_per_inch),
              c.result)
        << c.name;
    // Refused cases list no elements, so only their result is checked.
    for (size_t i = 0; i < c.pattern.size(); ++i) EXPECT_EQ(out[i], c.pattern[i]) << c.name << " element " << i;
    if (c.result == 1) {
      EXPECT_EQ(out[0], -7) << c.name << ": destination untouched";
    }
  }
  Dc dc(Units::kPixels);
  int32_t out[6];
  EXPECT_EQ(foGetLineStyle(nullptr, 3, 0, nullptr, 0, out, 6, 1440), -1);
  EXPECT_EQ(foGetLineStyle(dc, 3, 0, nullptr, 0, nullptr, 6, 1440), -1);
  // The records pass one array as source and destination.
  int32_t same[6] = {5, 30};
  // Working in place, the 5 is raised to the unit of 20 and the 30 stays.
  EXPECT_EQ(foGetLineStyle(dc, 8, 0, same, 2, same, 6, 1440), 2);
  EXPECT_EQ(same[0], 20);
}

TEST(LineStyle, DeviceMeasures) {
  Dc pixels(Units::kPixels), overlay(Units::kOverlay), twips(Units::kTwips);
  Dc text(Units::kPixels);
  text->set_map_mode(gdi::MapMode::kText);
  EXPECT_EQ(GetPixToLog(nullptr), 0);
  EXPECT_EQ(GetPixToLog(text), 1);
  // 1440 units over 600 pixels is 2.4 units a pixel, rounded to 2.
  EXPECT_EQ(GetPixToLog(overlay), 2);
  EXPECT_EQ(GetMinimumLength(overlay), 2);

  // Stays as given: 40000 units are 16666.7 pixels, and snapping to 16667 pixels would give 40001.
  EXPECT_EQ(RoundLineWidth(overlay, 40000), 40000);
  EXPECT_EQ(RoundLineWidth(text, 7), 7);
  EXPECT_EQ(RoundLineWidth(overlay, 1), 1);     // under a pixel
  EXPECT_EQ(RoundLineWidth(overlay, 10), 10);   // 4 pixels back in units
  EXPECT_EQ(RoundLineWidth(overlay, 13), 12);   // 5.4 pixels snap to 5
  Dc stretched(Units::kOverlay);
  // Halves the y scale only, so a pixel is 2.4 units across but 4.8 down and there is no single
  // pixel size to snap a width to.
  stretched->set_viewport_extent({600, 300});
  EXPECT_EQ(RoundLineWidth(stretched, 13), 13);  // x and y scales differ

  int32_t point[2] = {13, 13};
  // The point is changed in place: 13 units are 5.4 pixels, which snap to 5 and come back as 12.
  RoundLinePosition(overlay, point);
  EXPECT_EQ(point[0], 12);

  int32_t signs[2];
  backdrop::GetAxisSigns(overlay, signs);
  EXPECT_EQ(signs[0], 1);
  EXPECT_EQ(signs[1], 1);
  // Logical y grows upward in twips, so its sign is -1 while x keeps 1.
  backdrop::GetAxisSigns(twips, signs);
  EXPECT_EQ(signs[0], 1);
  EXPECT_EQ(signs[1], -1);

  int32_t px = 0, py = 0;
  backdrop::GetPixelSizeAt(overlay, &px, &py, nullptr);
  EXPECT_EQ(px, 2);
  EXPECT_EQ(py, 2);

  constexpr double kPi = std::numbers::pi;
  // A step of pi/4 makes 8 steps in a full turn and pi/64 makes 128. Both 0 and 40000 get the same
  // fine step as 100.
  EXPECT_DOUBLE_EQ(backdrop::GetArcStep(pixels, 3), kPi / 4);
  EXPECT_DOUBLE_EQ(backdrop::GetArcStep(pixels, 100), kPi / 64);
  EXPECT_DOUBLE_EQ(backdrop::GetArcStep(pixels, 0), kPi / 64);
  EXPECT_DOUBLE_EQ(backdrop::GetArcStep(pixels, 40000), kPi / 64);

  EXPECT_EQ(backdrop::RoundHalfAway(2.5), 3);
  // The negative half tells this rule from adding 0.5 and taking the floor, which would give -2.
  EXPECT_EQ(backdrop::RoundHalfAway(-2.5), -3);
  EXPECT_EQ(backdrop::RoundHalfAway(-2.4), -2);
}

}  // namespace
