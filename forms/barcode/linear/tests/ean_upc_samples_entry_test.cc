// A page of EAN and UPC symbols kept as a golden image: the digit layout
// (leading digit, white bands, longer guard bars), the leading digit beside
// the bars, bars only, digits only, an add-on clipped off its main symbol,
// and the turned symbols.
#include <gtest/gtest.h>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

TEST(EanUpcSamples, DigitLayoutPage) {
  auto page = testing::white_page(720, 720);
  struct Sample {
    uint32_t type;
    const char* data;
    uint32_t flags;
    int32_t rotation, bar_height;
    BarCodeRect rect;
  } singles[] = {
      {kTypeEan13, "4901234567894", 0, 0, 0, {10, 10, 250, 110}},
      {kTypeEan13, "4901234567894", kFlagEanLeadingDigit, 0, 0, {260, 10, 500, 110}},
      {kTypeEan8, "49021028", 0, 0, 0, {510, 10, 690, 110}},
      {kTypeUpcA, "036000291452", 0, 0, 0, {10, 120, 250, 220}},
      {kTypeUpcE, "4252614", 0, 0, 0, {260, 120, 400, 220}},
      {kTypeEan13, "4901234567894", kFlagNoText, 0, 0, {410, 120, 650, 220}},
      {kTypeEan13, "4901234567894", kFlagBarHeight, 0, 0, {10, 230, 250, 330}},
      {kTypeUpcA, "036000291452", 0, 90, 0, {10, 340, 110, 600}},
      {kTypeEan8, "49021028", 0, 270, 0, {520, 340, 620, 600}},
      {kTypeUpcE, "4252614", kFlagFillRectangles | kFlagOffscreen, 180, 0, {120, 450, 400, 550}},
      {kTypeEan13, "4901234567894", kFlagBarHeight, 0, 40, {120, 600, 400, 710}},
  };
  for (const Sample& s : singles) {
    BarCodeOptions o{};
    o.flags = s.flags | kFlagModuleWidth | kFlagRotation;
    o.module_width = 2;
    o.rotation = s.rotation;
    o.bar_height = s.bar_height;
    BarCodeRect r = s.rect;
    uint16_t e = 0;
    ASSERT_EQ(FBarCodeDraw(page.get(), &r, s.type, s.data, &o, &e), 1) << s.data << " " << e;
  }
  struct Composite {
    const char* data;
    uint32_t flags;
    int32_t rotation, gap;
    BarCodeRect rect;
  } composites[] = {
      // A gap below zero puts the add-on over the main symbol: it is cut off.
      {"490123456789412345", kMultiGapGiven, 0, -40, {260, 230, 700, 330}},
      {"490123456789412", 0, 180, 0, {120, 340, 500, 440}},
  };
  for (const Composite& c : composites) {
    MultiBarCodeOptions o{};
    o.flags = c.flags;
    o.gap = c.gap;
    o.main.flags = kFlagModuleWidth | kFlagRotation;
    o.main.module_width = 2;
    o.main.rotation = c.rotation;
    BarCodeRect r = c.rect;
    uint16_t e = 0;
    ASSERT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan13, c.data, &o, &e), 1) << c.data << e;
  }
  EXPECT_EQ(testing::compare_with_golden(*page, "ean_upc_layout.png"), "");
}

}  // namespace
}  // namespace barsymbols
