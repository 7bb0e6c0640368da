// EAN, UPC, the add-on and FMultiBarCodeDraw through the shared library:
// data rules and errors, sizes, the composite's split of one data string,
// its placement in short rectangles and the caller's mapping afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::run_command;
using testing::white_page;

std::string zbar_all(const gdi::DeviceContext& page, const std::string& name) {
  std::string path = testing::output_path(name + ".png");
  page.save_png(path);
  std::string out = run_command("zbarimg -q -Sean2.enable -Sean5.enable -Supca.enable '" + path +
                                "' 2>/dev/null | sort");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

TEST(EanUpcEntries, DataRulesAndOptionErrors) {
  auto page = white_page(400, 200);
  struct Case {
    uint32_t type;
    const char* data;
    uint32_t flags;
    uint16_t want;  // 0: drawn
  } cases[] = {
      {kTypeEan13, "490123456789", 0, 257},            // 12 digits need bit 18
      {kTypeEan13, "490123456789", kFlagAddCheck, 0},  // ... and then get their check digit
      {kTypeEan8, "4902102", 0, 257},
      {kTypeEan8, "49021028", 0, 0},
      {kTypeEan13, "49012345678", kFlagAddCheck, 257},
      {kTypeEan13, "49012345678941", 0, 257},
      {kTypeEan13, "49O1234567894", 0, 258},           // a letter, found before the length
      {kTypeEan13, "49O", 0, 258},
      {kTypeEan13, "4901234567895", kFlagVerifyCheck, 259},
      {kTypeEan13, "4901234567895", kFlagAddCheck, 0},  // replaced, not verified
      {kTypeEan13, "4901234567895", kFlagAddCheck | kFlagVerifyCheck, 259},
      {kTypeEan13, "490123456789", kFlagAddCheck | kFlagVerifyCheck, 259},
      {kTypeUpcA, "03600029145", 0, 257},
      {kTypeUpcA, "036000291453", kFlagVerifyCheck, 259},
      {kTypeUpcA, "03600029145", kFlagAddCheck | kFlagVerifyCheck, 259},
      {kTypeUpcA, "4252614", 0, 257},                  // a UPC-E length with the UPC-A type
      {kTypeUpcE, "036000291452", 0, 257},             // and the reverse
      {kTypeUpcE, "425261", 0, 257},
      {kTypeUpcE, "425261", kFlagAddCheck, 0},
      {kTypeUpcE, "4252615", kFlagVerifyCheck, 259},
      {kTypeAddOn, "123", 0, 257},
      {kTypeAddOn, "1x", kFlagModuleWidth, 258},
      {kTypeAddOn, "12", 0, 256},                      // no module width: nothing to draw with
      {kTypeAddOn, "12", kFlagNoText, 256},
      {kTypeAddOn, "12345", kFlagModuleWidth, 0},
  };
  for (const Case& c : cases) {
    BarCodeRect r{10, 10, 390, 190};
    BarCodeOptions o{};
    o.flags = c.flags;
    o.module_width = 2;
    uint16_t e = 0;
    int32_t result = FBarCodeDraw(page.get(), &r, c.type, c.data, &o, &e);
    EXPECT_EQ(result, c.want == 0 ? 1 : 0) << c.data;
    if (c.want != 0) {
      EXPECT_EQ(e, c.want) << c.data;
    }
  }
  // Option values out of range, and rectangles without room.
  struct OptionCase {
    uint32_t flags;
    int32_t module_width, bar_height;
    BarCodeRect rect;
  } option_cases[] = {
      {kFlagModuleWidth, 0, 0, {10, 10, 390, 190}},
      {kFlagBarHeight, 0, -1, {10, 10, 390, 190}},
      {0, 0, 0, {10, 10, 10, 190}},   // no length along
      {0, 0, 0, {10, 10, 390, 10}},   // no height across
      {kFlagRotation, 0, 0, {10, 10, 390, 10}},
  };
  for (uint32_t type : {uint32_t(kTypeEan13), uint32_t(kTypeUpcA)})
    for (const OptionCase& c : option_cases) {
      BarCodeOptions o{};
      o.flags = c.flags;
      o.module_width = c.module_width;
      o.bar_height = c.bar_height;
      BarCodeRect r = c.rect;
      uint16_t e = 0;
      const char* data = type == kTypeUpcA ? "036000291452" : "4901234567894";
      EXPECT_EQ(FBarCodeDraw(page.get(), &r, type, data, &o, &e), 0) << c.flags;
      EXPECT_EQ(e, 256) << type << " " << c.flags;
    }
}

TEST(EanUpcEntries, SizesInModules) {
  auto page = white_page(10, 10);
  struct Case {
    uint32_t type;
    const char* data;
    uint32_t flags;
    int32_t want;
  } cases[] = {
      {kTypeEan13, "4901234567894", 0, 113 * 3},
      {kTypeEan13, "4901234567894", kFlagBarsOnly, 95 * 3},
      {kTypeEan1, "4902102", kFlagAddCheck, 81 * 3},
      {kTypeEan8, "49021028", kFlagBarsOnly, 67 * 3},
      {kTypeUpcA, "036000291452", 0, 113 * 3},
      {kTypeUpcE, "425261", kFlagAddCheck, 65 * 3},
      {kTypeUpcE, "4252614", kFlagBarsOnly, 51 * 3},
  };
  for (const Case& c : cases) {
    BarCodeOptions o{};
    o.flags = c.flags | kFlagModuleWidth;
    o.module_width = 3;
    uint16_t e = 0;
    EXPECT_EQ(FGetBarCodeSize(page.get(), c.type, c.data, &o, &e), c.want) << c.data;
    BarCodeOptions2 o2{};
    o2.options = o;
    EXPECT_EQ(FGetBarCodeSize2(page.get(), c.type, c.data, &o2, &e), c.want) << c.data;
  }
  // The size routine is the drawing's: with bit 0 nothing is drawn and the
  // rectangle is the area the symbol would take.
  BarCodeRect r{0, 0, 10, 10};
  BarCodeOptions o{};
  o.flags = kFlagMeasureOnly | kFlagModuleWidth | kFlagAtOrigin;
  o.module_width = 2;
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeUpcE, "4252614", &o, &e), 1);
  EXPECT_EQ(r.right - r.left, 65 * 2);
  EXPECT_TRUE(testing::ink_box(*page).empty());
}

// EAN-13 through the rows of the split table (main bits 18 and 21, add-on
// bit 21; the composite clears the add-on's bit 18) with data of 12 to 18
// characters: one symbol, a symbol with its add-on, or error 257. Where a
// row leaves the add-on short of 2 or 5 digits, or the main symbol at 12
// digits without bit 18, the symbologies refuse the part with 257.
TEST(EanUpcEntries, CompositeSplitsTheData) {
  const std::string data = "490123456789412345";
  struct Row {
    size_t length;
    const char* without_check;  // main bit 18 clear
    const char* with_check;     // main bit 18 set
  } rows[] = {
      {12, "257", "EAN-13:4901234567894"},
      {13, "EAN-13:4901234567894", "EAN-13:4901234567894"},
      {14, "257", "EAN-13:4901234567894 EAN-2:41"},
      {15, "EAN-13:4901234567894 EAN-2:12", "EAN-13:4901234567894 EAN-2:12"},
      {16, "257", "257"},
      {17, "257", "EAN-13:4901234567894 EAN-5:41234"},
      {18, "EAN-13:4901234567894 EAN-5:12345", "EAN-13:4901234567894 EAN-5:12345"},
  };
  for (const Row& row : rows)
    for (uint32_t main_check : {0u, uint32_t(kFlagAddCheck)})
      for (uint32_t main_place : {0u, uint32_t(kFlagCheckPlace)})
        for (uint32_t add_on_flags : {0u, uint32_t(kFlagCheckPlace | kFlagAddCheck)}) {
          auto page = white_page(480, 200);
          BarCodeRect r{10, 20, 470, 180};
          MultiBarCodeOptions o{};
          o.main.flags = main_check | main_place | kFlagModuleWidth;
          o.main.module_width = 2;
          o.add_on.flags = add_on_flags;
          uint16_t e = 0;
          std::string part = data.substr(0, row.length);
          std::string name = "split-" + part + "-" + std::to_string(o.main.flags) + "-" +
                             std::to_string(add_on_flags);
          int32_t result = FMultiBarCodeDraw(page.get(), &r, kTypeEan13, part.c_str(), &o, &e);
          std::string want = main_check ? row.with_check : row.without_check;
          if (want == "257") {
            EXPECT_EQ(result, 0) << name;
            EXPECT_EQ(e, 257) << name;
          } else {
            ASSERT_EQ(result, 1) << name << " error " << e;
            EXPECT_EQ(zbar_all(*page, name), want) << name;
          }
        }
}

TEST(EanUpcEntries, CompositeRectangleAndShortRectangles) {
  auto page = white_page(520, 200);
  MultiBarCodeOptions o{};
  o.main.flags = kFlagModuleWidth;
  o.main.module_width = 2;
  o.add_on.flags = kFlagBarHeight;  // the add-on's own options are kept apart
  o.add_on.bar_height = 33;
  uint16_t e = 0;
  // Main 106 modules, gap 10, add-on 25, at 2 pixels: 282 of 479 along.
  BarCodeRect r{20, 150, 500, 330};
  ASSERT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan13, "490123456789412", &o, &e), 1);
  int32_t left = 21 + (479 - 282) / 2;
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, 151);
  EXPECT_EQ(r.right, left + 212 + 20 + 50 - 1);  // x + width - 1
  EXPECT_EQ(r.bottom, 329);
  EXPECT_EQ(o.gap, 20);
  EXPECT_EQ(o.add_on.module_width, 2);
  EXPECT_EQ(o.add_on.bar_height, 33);
  EXPECT_NE(o.main.flags & kFlagAtOrigin, 0u);

  // Too short for the add-on: it is dropped before the main symbol shrinks.
  page = white_page(520, 200);
  o = MultiBarCodeOptions{};
  o.main.flags = kFlagModuleWidth;
  o.main.module_width = 2;
  o.add_on.rotation = 1234;  // not written back when no add-on is drawn
  r = {20, 20, 20 + 230, 180};
  ASSERT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan13, "490123456789412345", &o, &e), 1);
  EXPECT_EQ(zbar_all(*page, "add-on-dropped"), "EAN-13:4901234567894");
  EXPECT_EQ(o.add_on.rotation, 1234);
  EXPECT_EQ(o.gap, 20 - (212 + 20 + 104 - 229 - 104));
  EXPECT_EQ(r.right, 21 + 226 - 1);

  // No room at all for the main symbol.
  r = {20, 20, 21, 180};
  EXPECT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan13, "490123456789412345", &o, &e), 0);
  EXPECT_EQ(e, 256);
}

TEST(EanUpcEntries, CompositeChoicesAndFaults) {
  auto page = white_page(700, 200);
  BarCodeRect r{10, 10, 690, 190};
  uint16_t e = 0;
  // Types without a composite, and data lengths that fit no add-on.
  EXPECT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan1, "4901234567894", nullptr, &e), 0);
  EXPECT_EQ(e, 256);
  EXPECT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeCode128, "ABC", nullptr, &e), 0);
  EXPECT_EQ(e, 256);
  EXPECT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeUpcE, "425261412345678", nullptr, &e), 0);
  EXPECT_EQ(e, 257);
  // A single symbol goes through FBarCodeDrawEx: its right edge is x + width.
  MultiBarCodeOptions o{};
  o.main.flags = kFlagModuleWidth | kFlagAtOrigin;
  o.main.module_width = 2;
  ASSERT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan8, "49021028", &o, &e), 1);
  EXPECT_EQ(r.right - r.left, 81 * 2);
  EXPECT_EQ(o.main.module_width, 2);
  // ITF-6 is always a single symbol; ITF-14 with more data takes an ITF-6.
  r = {10, 10, 690, 190};
  ASSERT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeItf6, "123457", nullptr, &e), 1);
  page = white_page(700, 200);
  r = {10, 10, 690, 190};
  ASSERT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeItf14, "12345678901231123457", nullptr, &e),
            1) << e;
  std::string path = testing::output_path("itf14-with-itf6.png");
  page->save_png(path);
  EXPECT_EQ(run_command("zbarimg -q --set i25.min-length=6 '" + path + "' | sort | tr '\\n' ' '"),
            "I2/5:12345678901231 I2/5:123457 ");
  // At 1200 dpi quiet zones of ten modules of 8 pixels are below a tenth of
  // an inch. The refit takes their 20 units per symbol off the count of
  // units, with flag bit 6 too (the quiet zones counted in module widths),
  // and both symbols fit the rectangle.
  auto fine = white_page(2100, 300, 1200);
  for (uint32_t quiet : {uint32_t(kFlagQuietZonesCount), 0u}) {
    MultiBarCodeOptions itf{};
    itf.main.flags = quiet;
    BarCodeRect wide{10, 10, 10 + 1 + 8 * 248, 290};
    const BarCodeRect given = wide;
    e = 0;
    int32_t drawn =
        FMultiBarCodeDraw(fine.get(), &wide, kTypeItf14, "12345678901231123457", &itf, &e);
    EXPECT_EQ(drawn, 1) << quiet;
    EXPECT_EQ(e, 0) << quiet;
    EXPECT_GE(wide.left, given.left) << quiet;
    EXPECT_LE(wide.right, given.right) << quiet;
  }
  // The composite's memory block comes from a platform heap.
  setenv("COBPLAT_FAULT", "heap_allocate", 1);
  r = {10, 10, 690, 190};
  EXPECT_EQ(FMultiBarCodeDraw(page.get(), &r, kTypeEan13, "490123456789412", nullptr, &e), 0);
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(e, 1);
}

TEST(EanUpcEntries, CallerMappingRestored) {
  auto page = white_page(600, 600);
  Hdc dc = page.get();
  auto prepare = [&] {
    dc->set_map_mode(gdi::MapMode::kAnisotropic);
    dc->set_window_extent({1000, 1000});
    dc->set_viewport_extent({500, -500});
    dc->set_window_origin({-50, 30});
    dc->set_viewport_origin({0, 550});
  };
  auto unchanged = [&](const std::string& what) {
    const auto& m = dc->mapping();
    EXPECT_EQ(dc->map_mode(), gdi::MapMode::kAnisotropic) << what;
    EXPECT_EQ(m.window_extent(), (gdi::Extent{1000, 1000})) << what;
    EXPECT_EQ(m.viewport_extent(), (gdi::Extent{500, -500})) << what;
    EXPECT_EQ(m.window_origin(), (gdi::Point{-50, 30})) << what;
    EXPECT_EQ(m.viewport_origin(), (gdi::Point{0, 550})) << what;
  };
  struct Call {
    const char* what;
    uint32_t type;
    const char* data;
    bool drawn;
  } calls[] = {
      {"composite drawn", kTypeEan13, "490123456789412345", true},
      {"single drawn", kTypeUpcA, "036000291452", true},
      {"split refused", kTypeEan13, "4901234567894123", false},
      {"type refused", kTypeCode39, "ABC", false},
  };
  for (const Call& c : calls) {
    prepare();
    BarCodeRect r{0, 1000, 1000, 0};
    uint16_t e = 0;
    EXPECT_EQ(FMultiBarCodeDraw(dc, &r, c.type, c.data, nullptr, &e), c.drawn ? 1 : 0) << c.what;
    unchanged(c.what);
    prepare();
    BarCodeOptions o{};
    EXPECT_EQ(FBarCodeDraw(dc, &r, c.type == kTypeCode39 ? kTypeAddOn : c.type, c.data, &o, &e),
              c.drawn && c.type != kTypeEan13 ? 1 : 0) << c.what;
    unchanged(std::string(c.what) + " (linear entry)");
  }
}

}  // namespace
}  // namespace barsymbols
