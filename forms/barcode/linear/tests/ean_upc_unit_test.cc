// EAN, UPC and add-on bars compared module for module with libzint's for the
// same data, at every rotation; and the module tables on their own.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/linear/ean_modules.h"
#include "forms/barcode/linear/ean_upc.h"
#include "forms/barcode/frame/request.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

using Modules = std::vector<int>;

Modules trimmed(Modules m) {
  while (!m.empty() && m.back() == 0) m.pop_back();
  auto first = std::find(m.begin(), m.end(), 1);
  return Modules(first, m.end());
}

// Row 0 of zint's symbol, from its first dark module to its last.
Modules zint_modules(int symbology, const std::string& data, int add_on_gap = 0) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  if (add_on_gap != 0) s->option_2 = add_on_gap;
  Modules m;
  if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()),
                      int(data.size())) < ZINT_ERROR)
    for (int x = 0; x < s->width; ++x) m.push_back((s->encoded_data[0][x >> 3] >> (x & 7)) & 1);
  else
    ADD_FAILURE() << "zint: " << s->errtxt;
  ZBarcode_Delete(s);
  return trimmed(m);
}

// The modules along the middle line of a page, read in the symbol's own
// direction (turned back for 180 and 270 degrees).
Modules drawn_modules(const platform::gdi::DeviceContext& page, int32_t rotation,
                      int32_t module_width) {
  bool across = rotation == 90 || rotation == 270;
  std::vector<int32_t> runs =
      across ? testing::runs_along_column(page, 260) : testing::runs_along_row(page, 240);
  Modules m;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i] % module_width, 0) << "run " << i;
    m.insert(m.end(), size_t(runs[i] / module_width), i % 2 == 0 ? 1 : 0);
  }
  if (rotation == 180 || rotation == 270) std::reverse(m.begin(), m.end());
  return m;
}

BarCodeRect rect_for(int32_t rotation) {
  return rotation == 0 || rotation == 180 ? BarCodeRect{20, 150, 500, 330}
                                          : BarCodeRect{170, 20, 350, 500};
}

BarCodeOptions bars_only_options(int32_t rotation) {
  BarCodeOptions o{};
  o.flags = kFlagModuleWidth | kFlagRotation | kFlagNoText;
  o.module_width = 2;
  o.rotation = rotation;
  return o;
}

struct ZintCase {
  uint32_t type;
  std::string data;       // ours
  int symbology;
  std::string zint_data;  // zint's
};

// Draws each case at every rotation with `draw` (bars only, 2-pixel
// modules) and compares the modules with zint's.
template <typename Draw>
void compare_with_zint(const std::vector<ZintCase>& cases, int add_on_gap, Draw draw) {
  for (const ZintCase& c : cases) {
    Modules want = zint_modules(c.symbology, c.zint_data, add_on_gap);
    for (int32_t rotation : {0, 90, 180, 270}) {
      auto page = testing::white_page(520, 520);
      BarCodeRect r = rect_for(rotation);
      uint16_t e = 0;
      ASSERT_EQ(draw(page.get(), r, c, bars_only_options(rotation), e), 1)
          << c.data << " error " << e;
      EXPECT_EQ(drawn_modules(*page, rotation, 2), want) << c.data << " at " << rotation;
    }
  }
}

TEST(EanUpcModules, MainSymbolsMatchZint) {
  compare_with_zint(
      {
          {kTypeEan13, "4901234567894", BARCODE_EANX, "490123456789"},
          {kTypeEan13, "0012345678905", BARCODE_EANX, "001234567890"},
          {kTypeEan13, "9780201379624", BARCODE_EANX, "978020137962"},
          {kTypeEan8, "49021028", BARCODE_EANX, "4902102"},
          {kTypeEan8, "96385074", BARCODE_EANX, "9638507"},
          {kTypeUpcA, "036000291452", BARCODE_UPCA, "03600029145"},
          {kTypeUpcA, "012345678905", BARCODE_UPCA, "01234567890"},
          {kTypeUpcE, "4252614", BARCODE_UPCE, "0425261"},
          {kTypeUpcE, "1234565", BARCODE_UPCE, "0123456"},
          {kTypeUpcE, "6543226", BARCODE_UPCE, "0654322"},
          {kTypeUpcE, "9876590", BARCODE_UPCE, "0987659"},
          {kTypeUpcE, "1111149", BARCODE_UPCE, "0111114"},
      },
      0,
      [](Hdc dc, BarCodeRect& r, const ZintCase& c, BarCodeOptions o, uint16_t& e) {
        return FBarCodeDrawEx(dc, &r, c.type, c.data.data(), uint32_t(c.data.size()), &o, &e);
      });
}

// The composite's gap of 10 modules is zint's add-on gap 10.
TEST(EanUpcModules, CompositesMatchZint) {
  compare_with_zint(
      {
          {kTypeEan13, "490123456789412", BARCODE_EANX, "490123456789+12"},
          {kTypeEan13, "490123456789412345", BARCODE_EANX, "490123456789+12345"},
          {kTypeEan13, "490123456789452495", BARCODE_EANX, "490123456789+52495"},
          {kTypeEan8, "4902102853", BARCODE_EANX, "4902102+53"},
          {kTypeUpcA, "03600029145286", BARCODE_UPCA, "03600029145+86"},
          {kTypeUpcE, "425261490210", BARCODE_UPCE, "0425261+90210"},
      },
      10,
      [](Hdc dc, BarCodeRect& r, const ZintCase& c, BarCodeOptions o, uint16_t& e) {
        MultiBarCodeOptions m{};
        m.main = m.add_on = o;
        return FMultiBarCodeDraw(dc, &r, c.type, c.data.c_str(), &m, &e);
      });
}

TEST(EanUpcModules, ParityRowsAndValues) {
  EXPECT_STREQ(Ean13ParityRow('0'), "AAAAAA");
  EXPECT_STREQ(Ean13ParityRow('9'), "ABBABA");
  EXPECT_STREQ(UpcEParityRow('4'), "BABBAA");
  EXPECT_STREQ(UpcEParityRow('0'), "BBBAAA");
  struct { const char* digits; int value; const char* row; } add_ons[] = {
      {"12", 0, "AA"}, {"53", 1, "AB"}, {"52495", 1, "BABAA"}, {"12345", 1, "BABAA"},
  };
  for (const auto& a : add_ons) {
    int count = int(std::string(a.digits).size());
    EXPECT_EQ(AddOnParityValue(a.digits, count), a.value) << a.digits;
    EXPECT_STREQ(AddOnParityRow(count, a.value), a.row) << a.digits;
  }
}

// The add-on's lengths and heights, read from the request it fills.
TEST(EanUpcModules, AddOnLengthsAndHeights) {
  auto page = testing::white_page(400, 400);
  struct Case {
    const char* digits;
    uint32_t flags;
    int32_t bar_length, full_length;
  } cases[] = {
      {"12", 0, 100, 125},
      {"52495", 0, 235, 260},
      {"12", kFlagNoText, 100, 125},
  };
  for (const Case& c : cases) {
    BarCodeRequest r;
    r.flags = c.flags | kFlagModuleWidth;
    r.module_width = 5;
    r.data = c.digits;
    r.length = uint32_t(std::string(c.digits).size());
    r.x = 10;
    r.y = 10;
    r.width = 380;
    r.height = 300;
    ASSERT_EQ(AddOnDraw(page.get(), &r, nullptr), 1) << c.digits << " error " << r.error;
    EXPECT_EQ(r.bar_length, c.bar_length) << c.digits;
    EXPECT_EQ(r.full_length, c.full_length) << c.digits;
    EXPECT_EQ(r.quiet_zone, 25) << c.digits;
    EXPECT_EQ(r.width, c.full_length) << c.digits;
    // The area leaves one digit line below for the main symbol; without
    // digits the bars take the whole height.
    int32_t line = r.text_height + r.text_gap;
    EXPECT_EQ(r.height, 300 - line) << c.digits;
    if (c.flags & kFlagNoText) {
      EXPECT_EQ(line, 0);
      EXPECT_EQ(r.bar_height, 300);
    } else {
      EXPECT_EQ(line, 48 + 2);  // digits in cells of 7 modules, the default gap
    }
  }
}

TEST(EanUpcModules, RunConversionOverflowAndEnd) {
  BarRunList runs;
  EXPECT_EQ(ModulesToRuns({1, 1, 0, 1, 0, 0, 0, 1}, 3, runs), 0);
  EXPECT_EQ(runs, (BarRunList{6, 3, 3, 9, 3}));
  EXPECT_EQ(ModulesToRuns({1, 1, 1, 1}, 0x20000000, runs), kErrLayout);
  EXPECT_EQ(ModulesToRuns({0, 1}, 1, runs), 0);  // an empty first run ends the list
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace barsymbols
