// Sizes taken from the caller (module widths, bar heights, gaps, bearer
// widths, rectangles, module sizes) that no symbol can be laid out with:
// every entry refuses them with an error code instead of overflowing its
// arithmetic or allocating whatever they ask.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

using testing::white_page;

struct Measured {
  uint32_t type;
  const char* data;
};

// Data each symbology measures at an ordinary module width.
constexpr Measured kMeasured[] = {
    {kTypeEan13, "4901234567894"},       {kTypeNw7, "A12345B"},
    {kTypeCode39, "*CODE39*"},           {kTypeCode128, "ABC123"},
    {kTypeItf, "123456"},                {kTypeIndustrial2of5, "123456"},
    {kTypeItf14, "1234567890123"},       {kTypeItf16, "123456789012345"},
    {kTypeItf6, "12345"},                {kTypeUpcA, "036000291452"},
    {kTypeUpcE, "0123456"},              {kTypeCode39DataIdStrict, "3N123456"},
    {kTypeCode39DataIdLenient, "1PABC"}, {kTypeGs1_128, "\xF0" "0104912345123459"},
    {kTypeGs1_128Payment, "9112345678901234567890123456789012345678901"},
};

// A length the symbology reads is refused with 17; one it does not read (the
// size entries' bar height, a gap or bearer of a symbology without them)
// leaves the measure as it was.
TEST(SizeLimits, EverySymbologyRefusesAHugeGivenLength) {
  auto page = white_page(100, 100, 600);
  struct Field {
    const char* name;
    uint32_t flag;
    int32_t BarCodeOptions::*value;
  };
  const Field fields[] = {{"module width", 0, &BarCodeOptions::module_width},
                          {"bar height", kFlagBarHeight, &BarCodeOptions::bar_height},
                          {"inter-character gap", kFlagCharacterGap, &BarCodeOptions::character_gap},
                          {"bearer width", kFlagExtension, &BarCodeOptions::extension}};
  for (const Measured& m : kMeasured) {
    BarCodeOptions ordinary{};
    ordinary.flags = kFlagModuleWidth;
    ordinary.module_width = 2;
    uint16_t e = 0;
    int32_t length = FGetBarCodeSize(page.get(), m.type, m.data, &ordinary, &e);
    ASSERT_GT(length, 0) << std::hex << m.type << " " << e;
    for (const Field& f : fields) {
      for (int32_t huge : {INT32_MAX, (1 << 24) + 1}) {
        SCOPED_TRACE(::testing::Message() << std::hex << m.type << " " << f.name << std::dec
                                          << " " << huge);
        BarCodeOptions o = ordinary;
        o.flags |= f.flag;
        o.*f.value = huge;
        BarCodeOptions2 o2{};
        o2.options = o;
        for (int generation = 1; generation <= 2; ++generation) {
          e = 0;
          int32_t got = generation == 1 ? FGetBarCodeSize(page.get(), m.type, m.data, &o, &e)
                                        : FGetBarCodeSize2(page.get(), m.type, m.data, &o2, &e);
          if (f.flag == 0) {
            EXPECT_EQ(got, 0);
          }
          EXPECT_TRUE((got == 0 && e == kErrLayout) || got == length) << got << " " << e;
        }
      }
    }
  }
}

// Rectangles whose sides leave 32 bits, and rectangles so large that the
// fitted module width and the human-readable line under it would take
// gigabytes: the drawing fails with 17 and leaves the page white.
TEST(SizeLimits, DrawingRefusesRectanglesBeyondAnyLabel) {
  auto page = white_page(200, 100, 600);
  struct Case {
    const char* name;
    uint32_t type;
    const char* data;
    BarCodeRect rect;
  };
  const Case cases[] = {
      {"Code 128 across the 32-bit range", kTypeCode128, "ABC", {INT32_MIN, 0, INT32_MAX, 50}},
      {"Code 39 down the 32-bit range", kTypeCode39, "*A*", {0, INT32_MIN + 1, 100, INT32_MAX}},
      {"Code 128 of the most negative height", kTypeCode128, "ABC", {0, 0, 200, INT32_MIN}},
      {"Code 128 at the far corner", kTypeCode128, "ABC", {INT32_MAX - 300, 0, INT32_MAX, 80}},
      {"Code 128 of the most negative width", kTypeCode128, "ABC", {0, 0, INT32_MIN, 80}},
      {"Code 128 fitted to 2^30 units", kTypeCode128, "ABC123", {0, 0, 1 << 30, 1 << 30}},
      {"ITF fitted to 2^30 units", kTypeItf, "123456", {0, 0, 1 << 30, 1 << 30}},
      {"EAN-13 fitted to 2^30 units", kTypeEan13, "4901234567894", {0, 0, 1 << 30, 1 << 30}},
  };
  for (const Case& c : cases) {
    BarCodeRect r = c.rect;
    uint16_t e = 0;
    EXPECT_EQ(FBarCodeDraw(page.get(), &r, c.type, c.data, nullptr, &e), 0) << c.name;
    EXPECT_EQ(e, kErrLayout) << c.name;
  }
  BarCodeOptions tall{};
  tall.flags = kFlagBarHeight;
  tall.bar_height = INT32_MAX;
  BarCodeRect r{0, 0, 200, 100};
  uint16_t e = 0;
  EXPECT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode128, "ABC", &tall, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // An offscreen image of 20,000 by 23,000 pixels (1.8 GB) is not made.
  BarCodeOptions offscreen{};
  offscreen.flags = kFlagOffscreen | kFlagModuleWidth | kFlagBarHeight | kFlagNoText;
  offscreen.module_width = 300;
  offscreen.bar_height = 20000;
  r = {0, 0, 200, 100};
  e = 0;
  EXPECT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode128, "ABC", &offscreen, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // The composite entry fits one module width to both symbols.
  r = {0, 0, 1 << 30, 0x7FFFFF00};
  e = 0;
  EXPECT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan13, "490123456789412", nullptr, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // Its symbols' areas across the whole 32-bit range, each side by itself.
  for (BarCodeRect across : {BarCodeRect{INT32_MIN, 0, INT32_MAX, 50},
                             BarCodeRect{0, INT32_MIN, 200, INT32_MAX},
                             BarCodeRect{0, INT32_MAX - 1, 19, -258}}) {
    e = 0;
    EXPECT_EQ(FMultiBarCodeDraw(page.get(), &across, kTypeEan13, "490123)45678941", nullptr, &e), 0);
    EXPECT_EQ(e, kErrLayout);
  }
  EXPECT_TRUE(testing::ink_box(*page).empty());
}

TEST(SizeLimits, TwoDimensionalEntriesRefuseSizesBeyond32Bits) {
  auto page = white_page(200, 200, 600);
  const char text[] = "HELLO";
  TwoDCodeItem item{0, 5, reinterpret_cast<const uint8_t*>(text)};
  TwoDCodeOptions o{};
  o.flags = k2DFlagModuleSize;
  o.module_width = o.module_height = INT32_MAX;
  int32_t size[2] = {};
  uint16_t e = 0;
  EXPECT_EQ(FGet2DCodeSize(page.get(), 2, 1, &item, &o, size, &e), 0);
  EXPECT_EQ(e, kErr2DParameter);
  // A module at the limit gives a version 40 symbol wider than 32 bits.
  o.flags |= k2DFlagVersion;
  o.version = 40;
  o.module_width = o.module_height = 1 << 24;
  EXPECT_EQ(FGet2DCodeSize(page.get(), 2, 1, &item, &o, size, &e), 0);
  EXPECT_EQ(e, kErrLayout);

  BarCodeRect r{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  EXPECT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &item, nullptr, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // A symbol without quiet zone is painted with a margin of four modules; a
  // box at the far end of the coordinates leaves no room for it.
  TwoDCodeOptions bare{};
  bare.flags = k2DFlagNoQuietZone | k2DFlagModuleSize;
  bare.module_width = bare.module_height = 8;
  r = {INT32_MAX - 200, 0, INT32_MAX, 200};
  e = 0;
  EXPECT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &item, &bare, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  r = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  e = 0;
  EXPECT_EQ(F2DPDF417CodeDraw(page.get(), &r, "PDF417", nullptr, &e), 0);
  EXPECT_NE(e, 0);
  EXPECT_TRUE(testing::ink_box(*page).empty());
}

}  // namespace
}  // namespace barsymbols
