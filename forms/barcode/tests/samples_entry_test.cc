// One page of symbols for people to look at, kept as a golden image.
#include <gtest/gtest.h>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

// Six symbols are drawn side by side on one page through the first-generation entry, covering
// upright, 90 and 270 degree placement, and the finished page is compared with the stored image.
// Any refused symbol stops the test before that comparison.
TEST(Samples, LinearSymbolsPage) {
  auto page = testing::white_page(640, 420);
  struct Sample {
    uint32_t type;
    const char* data;
    uint32_t flags;
    int32_t rotation, extension;
    BarCodeRect rect;
  } samples[] = {
      {kTypeCode128, "Code 128 / 2026", kFlagAddCheck, 0, 0, {10, 10, 470, 90}},
      {kTypeCode39, "CODE39", kFlagAddStartStop | kFlagAddCheck, 0, 0, {10, 100, 400, 180}},
      {kTypeNw7, "A40156B", 0, 0, 0, {10, 190, 400, 270}},
      {kTypeItf14, "1234567890123", kFlagAddCheck, 0, 4, {10, 280, 400, 410}},
      {kTypeCode128, "ROTATED 90", kFlagAddCheck, 90, 0, {480, 10, 560, 410}},
      {kTypeItf, "00123456", kFlagFillRectangles | kFlagOffscreen, 270, 0, {570, 10, 630, 410}},
  };
  for (const auto& s : samples) {
    BarCodeOptions o{};
    // Rotation and extension are flagged for every sample, so a 0 in the table is passed on as an
    // explicit value.
    o.flags = s.flags | kFlagRotation | kFlagModuleWidth | kFlagExtension;
    o.rotation = s.rotation;
    o.module_width = 2;
    o.extension = s.extension;
    // The entry takes a non-const pointer, so it gets a copy of the rectangle.
    BarCodeRect r = s.rect;
    uint16_t e = 0;
    if (s.type == kTypeItf) o.flags &= ~kFlagModuleWidth;  // fitted to the rectangle
    ASSERT_EQ(FBarCodeDraw(page.get(), &r, s.type, s.data, &o, &e), 1) << s.data << " " << e;
  }
  EXPECT_EQ(testing::compare_with_golden(*page, "linear_samples.png"), "");
}

}  // namespace
}  // namespace barsymbols
