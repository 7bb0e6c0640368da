// The linear entries' success paths, through real symbologies.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::white_page;

// Value initialisation leaves the other fields zero, and kFlagModuleWidth goes in whatever flags
// are passed. Sizes measured with these options therefore follow from exact pixel widths, not from
// fitting the symbol to a page or rectangle.
BarCodeOptions module_options(int32_t module, uint32_t flags = 0) {
  BarCodeOptions o{};
  o.flags = flags | kFlagModuleWidth;
  o.module_width = module;
  return o;
}

TEST(LinearEntries, MeasureOnlyDrawsNothingAndReturnsTheArea) {
  auto page = white_page(400, 100);
  BarCodeRect r{0, 0, 400, 100};
  BarCodeOptions o = module_options(2, kFlagMeasureOnly | kFlagAddCheck);
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode128, "ABC", &o, &e), 1);
  EXPECT_TRUE(testing::ink_box(*page).empty());
  // ABC with check: 5 values and the stop, 2-pixel modules, quiet zones 20.
  int32_t full = (5 * 11 + 13) * 2 + 2 * 20;
  // 68 modules of 2 pixels plus 40 of quiet zones make 176, so the symbol is centred with (400 -
  // 176) / 2 = 112 pixels to its left. The height stays as given because the rectangle shrinks
  // along the symbol only.
  EXPECT_EQ(r.right - r.left, full);
  EXPECT_EQ(r.left, (400 - full) / 2);
  EXPECT_EQ(r.bottom - r.top, 100);
  EXPECT_EQ(o.flags & kFlagMeasureOnly, kFlagMeasureOnly);
}

TEST(LinearEntries, SizeEntriesReturnFullOrBarsLength) {
  auto page = white_page(10, 10);
  BarCodeOptions o = module_options(2, kFlagAddCheck);
  uint16_t e = 0;
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeCode128, "ABC", &o, &e), (5 * 11 + 13) * 2 + 40);
  // Bars only leaves out the two 20-pixel quiet zones: 176 becomes 136.
  o.flags |= kFlagBarsOnly;
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeCode128, "ABC", &o, &e), (5 * 11 + 13) * 2);
  BarCodeOptions2 o2{};
  o2.options = module_options(2, kFlagAddCheck);
  EXPECT_EQ(FGetBarCodeSize2(page.get(), kTypeCode128, "ABC", &o2, &e), (5 * 11 + 13) * 2 + 40);
  // Bars one pixel thinner and spaces one wider: 19 bars and 18 spaces.
  o2.options.flags |= kFlagCorrections;
  // The bars lose 19 pixels and the spaces gain 18, so 176 becomes 175.
  o2.correction_mode = 1;
  EXPECT_EQ(FGetBarCodeSize2(page.get(), kTypeCode128, "ABC", &o2, &e), (5 * 11 + 13) * 2 + 40 - 1);
  // The table form, and a correction that leaves no width.
  o2.correction_mode = 0x80000000u;
  // Taking 2 pixels from a 2-pixel module leaves 0, so the call has to report an error instead of
  // a size.
  o2.bar_corrections[0] = -2;
  EXPECT_EQ(FGetBarCodeSize2(page.get(), kTypeCode128, "ABC", &o2, &e), 0);
  EXPECT_EQ(e, kErrParameter);
  // Other types ignore a correction mode that names no form.
  o2.correction_mode = 0;
  // kFlagCorrections is still set here. The Code 39 entries take the correction argument without
  // reading it, so mode 0 does not matter to them.
  o2.options.flags |= kFlagAddStartStop;
  EXPECT_GT(FGetBarCodeSize2(page.get(), kTypeCode39, "AB", &o2, &e), 0);
}

TEST(LinearEntries, RectangleAndOptionsComeBack) {
  auto page = white_page(600, 200);
  page->set_map_mode(gdi::MapMode::kLoMetric);  // 96 dpi: 254 units per 96 pixels
  // In this mode y grows upwards, so the bottom edge has the smaller value, -500 against -100.
  BarCodeRect given{100, -100, 1500, -500};
  BarCodeRect r = given;
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode128, "NO OPTIONS", nullptr, &e), 1);
  EXPECT_EQ(std::memcmp(&r, &given, sizeof r), 0);
  EXPECT_EQ(page->map_mode(), gdi::MapMode::kLoMetric);
  // Angles come back as quarter turns from 0 to 270: 450 - 360 = 90, -90 + 360 = 270, and 100
  // settles on 90.
  struct Case { int32_t in, out; } rotations[] = {{450, 90}, {-90, 270}, {100, 90}, {180, 180}};
  for (const auto& c : rotations) {
    BarCodeOptions o{};
    o.flags = kFlagRotation | kFlagMeasureOnly;
    o.rotation = c.in;
    // Measuring can rewrite the rectangle, as the first test shows, so each case starts again from
    // the same one.
    r = given;
    ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode128, "R", &o, &e), 1);
    EXPECT_EQ(o.rotation, c.out) << c.in;
    // No module width was given, so this value is the one fitted to the rectangle.
    EXPECT_GT(o.module_width, 0);
  }
}

TEST(LinearEntries, AnisotropicCallerGetsItsMappingBackAfterDrawing) {
  auto page = white_page(400, 200);
  page->set_map_mode(gdi::MapMode::kAnisotropic);
  // Ten logical units make one pixel. With the window origin at (100, 100), the rectangle below
  // covers pixels 0 to 400 across and 0 to 200 down, which is the whole page.
  page->set_window_extent({4000, 2000});
  page->set_viewport_extent({400, 200});
  page->set_window_origin({100, 100});
  BarCodeRect r{100, 100, 4100, 2100};
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode39, "*A1*", nullptr, &e), 1);
  EXPECT_EQ(page->map_mode(), gdi::MapMode::kAnisotropic);
  EXPECT_EQ(page->mapping().window_extent(), (gdi::Extent{4000, 2000}));
  EXPECT_EQ(page->mapping().viewport_extent(), (gdi::Extent{400, 200}));
  EXPECT_EQ(page->mapping().window_origin(), (gdi::Point{100, 100}));
  // The mapping would also look restored if nothing had been drawn, so the ink is checked as well.
  EXPECT_FALSE(testing::ink_box(*page).empty());
}

TEST(LinearEntries, WideNarrowElementWidths) {
  auto page = white_page(10, 10);
  uint16_t e = 0;
  // Ratio 1:2 and module 2: a Code 39 character is 6 x 2 + 3 x 4 = 24, gap 6.
  BarCodeOptions o = module_options(2, kFlagElementRatio | kFlagBarsOnly);
  // The high byte is the narrow share and the low byte the wide one, so elements are 2 and 4
  // pixels here. The default gap of 6 is three narrow elements.
  o.element_ratio = 0x0102;
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeCode39, "A", &o, &e), 24);
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeCode39, "AB", &o, &e), 24 + 6 + 24);
  // A single character ignores a given gap; two use it.
  o.flags |= kFlagCharacterGap;
  o.character_gap = 9;
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeCode39, "A", &o, &e), 24);
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeCode39, "AB", &o, &e), 24 + 9 + 24);
  // NW-7 with the gap in the pattern: one narrow space between characters.
  BarCodeOptions n = module_options(1, kFlagGapInPattern | kFlagBarsOnly);
  int32_t a = FGetBarCodeSize(page.get(), kTypeNw7, "A", &n, &e);  // 3 wide: 4 + 9
  EXPECT_EQ(a, 13);
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeNw7, "AA", &n, &e), 13 + 1 + 13);
  // A, B and C count 10 + 11 + 12 = 33, the position of X in the Code 39 table, so X passes and W
  // fails. For NW-7, A123B counts 16 + 1 + 2 + 3 + 17 = 39, and 9 brings it to 48, a multiple of
  // 16, so 9 passes and 8 fails.
  struct Err { uint32_t type; const char* data; uint32_t flags; uint16_t want; } errors[] = {
      {kTypeCode39, "abc", 0, kErrCharacter},
      {kTypeNw7, "a12b", 0, kErrCharacter},
      {kTypeCode39, "ABCW", kFlagVerifyCheck, kErrCheckCharacter},
      {kTypeCode39, "*ABCX*", kFlagVerifyCheck, 0},
      {kTypeNw7, "A1239B", kFlagVerifyCheck, 0},
      {kTypeNw7, "A1238B", kFlagVerifyCheck, kErrCheckCharacter},
  };
  for (const auto& c : errors) {
    BarCodeOptions x = module_options(1, c.flags);
    e = 0;
    int32_t size = FGetBarCodeSize(page.get(), c.type, c.data, &x, &e);
    EXPECT_EQ(size == 0, c.want != 0) << c.data;
    EXPECT_EQ(e, c.want) << c.data;
  }
}

TEST(LinearEntries, TwoOfFiveLengthsAndOptions) {
  auto page = white_page(10, 10);
  // Check digits weigh 3, 1, 3 and so on from the right. 1234 gives 12 + 3 + 6 + 1 = 22, so its
  // digit is 8; 1234567890123 gives 109, so its digit is 1. Twelve digits fit ITF-14 only when a
  // check digit is added and kFlagCheckPlace is off.
  struct Case { uint32_t type; const char* data; uint32_t flags; uint16_t want; } cases[] = {
      {kTypeItf14, "1234567890123", kFlagCheckPlace, kErrLength},
      {kTypeItf14, "123456789012", 0, kErrLength},
      {kTypeItf14, "123456789012", kFlagAddCheck | kFlagCheckPlace, kErrLength},
      {kTypeItf14, "123456789012", kFlagAddCheck, 0},
      {kTypeItf14, "12345678901234", kFlagVerifyCheck, kErrCheckCharacter},
      {kTypeItf14, "12345678901231", kFlagVerifyCheck, 0},
      {kTypeItf6, "1234567", 0, kErrLength},
      {kTypeItf16, "123456789012345", kFlagCheckPlace | kFlagAddCheck, 0},
      {kTypeItf, "123", kFlagCheckPlace, kErrLength},
      {kTypeItf, "12A4", 0, kErrCharacter},
      {kTypeIndustrial2of5, "12348", kFlagVerifyCheck, 0},
      {kTypeIndustrial2of5, "12349", kFlagVerifyCheck, kErrCheckCharacter},
  };
  for (const auto& c : cases) {
    BarCodeOptions o = module_options(1, c.flags);
    uint16_t e = 0;
    int32_t size = FGetBarCodeSize(page.get(), c.type, c.data, &o, &e);
    EXPECT_EQ(size == 0, c.want != 0) << c.data;
    EXPECT_EQ(e, c.want) << c.data;
  }
  // Ratio below 256 is refused; bit 23 gives the bars the whole height.
  BarCodeOptions bad = module_options(1, kFlagElementRatio);
  // The high byte, which is the narrow share, is 0 in this ratio.
  bad.element_ratio = 0x00FF;
  uint16_t e = 0;
  EXPECT_EQ(FGetBarCodeSize(page.get(), kTypeItf, "12", &bad, &e), 0);
  EXPECT_EQ(e, kErrParameter);
  BarCodeRect r{0, 0, 400, 100};
  // (The second generation always writes the bar height back.)
  BarCodeOptions2 bars{};
  bars.options = module_options(1, kFlagNoText | kFlagMeasureOnly | kFlagExtension);
  // The extension is the bearer thickness. It is taken off the height above and below the bars,
  // which leaves 90 of 100.
  bars.options.extension = 5;
  ASSERT_EQ(FBarCodeDraw2(page.get(), &r, kTypeItf14, "1234567890123", &bars, &e), 1);
  EXPECT_EQ(bars.options.bar_height, 100 - 2 * 5);
}

TEST(LinearEntries, NarrowRectangleGivesModuleOneAlignedOrRightAligned) {
  auto page = white_page(10, 10);
  uint16_t e = 0;
  for (int32_t rotation : {0, 180}) {
    // At the default ratio 1:3 the bars alone need 4 + 6 x 9 + 5 = 63 units, but the rectangle is
    // 30 wide. The module stops at 1 and the symbol runs over: past the right edge at 0 degrees
    // and past the left edge at 180, so the edge where the symbol starts stays put.
    BarCodeRect r{50, 0, 80, 100};
    BarCodeOptions o{};
    o.flags = kFlagMeasureOnly | kFlagRotation;
    o.rotation = rotation;
    ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeItf, "123456", &o, &e), 1);
    EXPECT_EQ(o.module_width, 1);
    if (rotation == 0) {
      EXPECT_EQ(r.left, 50);
    } else {
      EXPECT_EQ(r.right, 80);
    }
  }
}

}  // namespace
}  // namespace barsymbols
