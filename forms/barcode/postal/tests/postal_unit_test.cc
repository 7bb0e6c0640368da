// POSTNET and facing identification marks: no reader here decodes them, so
// their bars are compared with what zint (libzint) encodes for the same data,
// and their positions and sizes with the postal dimensions at 600 dpi.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/postal/postal.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;

// zint's bars: 'F' full or 'S' short for POSTNET (two rows: the upper half
// holds the full bars), '1'/'0' for the nine positions of a mark.
std::string zint_bars(int symbology, const std::string& data) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  std::string out;
  if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) <
      ZINT_ERROR) {
    auto set = [&](int row, int x) { return (s->encoded_data[row][x >> 3] >> (x & 7)) & 1; };
    for (int x = 0; x < s->width; x += 2) {
      if (symbology == BARCODE_FIM) out += set(0, x) ? '1' : '0';
      else out += set(0, x) ? 'F' : 'S';
    }
  }
  ZBarcode_Delete(s);
  return out;
}

// Our bars, read at each pitch from `left`: the pixel columns a bar covers
// must be exactly `width` wide; its top tells full from short.
struct ReadBars {
  std::string kinds;
  std::string error;
};
ReadBars read_bars(const gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t bottom,
                   int32_t pitch, int32_t width, int32_t count, int32_t full, int32_t short_bar,
                   bool marks) {
  ReadBars r;
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = left + i * pitch;
    bool any = dc.pixel({x, bottom - 1}) == gdi::kBlack;
    if (marks) {
      r.kinds += any ? '1' : '0';
    } else {
      bool tall = dc.pixel({x, top}) == gdi::kBlack;
      bool short_top = dc.pixel({x, bottom - short_bar}) == gdi::kBlack &&
                       dc.pixel({x, bottom - short_bar - 1}) != gdi::kBlack;
      if (!any || (!tall && !short_top)) r.error = "bar " + std::to_string(i) + " has no proper top";
      r.kinds += tall ? 'F' : 'S';
      (void)full;
    }
    if (any && (dc.pixel({x + width - 1, bottom - 1}) != gdi::kBlack ||
                dc.pixel({x + width, bottom - 1}) == gdi::kBlack ||
                dc.pixel({x - 1, bottom - 1}) == gdi::kBlack))
      r.error = "bar " + std::to_string(i) + " is not " + std::to_string(width) + " wide";
  }
  return r;
}

PostalOptions options(uint32_t word0) {
  PostalOptions o{};
  o.words[0] = word0;
  return o;
}

TEST(Postal, PostnetBarsMatchZintAt600Dpi) {
  for (uint32_t filled : {0u, uint32_t(kPostalFilled)}) {
    for (std::string digits : {"12345", "123456789", "12345678901", "00000"}) {
      auto page = testing::white_page(1800, 200, 600);
      BarCodeRect r{10, 10, 1790, 190};
      PostalOptions o = options(0x44000000u | filled);  // at the top left
      uint16_t e = 0;
      ASSERT_EQ(FUspBarCodeDraw(page.get(), &r, digits.c_str(), &o, &e), 1) << e;
      int32_t bars = 5 * int32_t(digits.size() + 1) + 2;
      ReadBars got = read_bars(*page, 10, 10, 10 + 75, 27, 12, bars, 75, 30, false);
      EXPECT_EQ(got.error, "") << digits;
      EXPECT_EQ(got.kinds, zint_bars(BARCODE_POSTNET, digits)) << digits;
      EXPECT_EQ(testing::ink_box(*page),
                (gdi::Rect{10, 10, 10 + 27 * (bars - 1) + 12, 10 + 75})) << digits;
    }
  }
}

TEST(Postal, MarksMatchZintAt600Dpi) {
  const char* zint_kind[3] = {"A", "B", "C"};
  for (int32_t kind = 1; kind <= 3; ++kind) {
    auto page = testing::white_page(400, 420, 600);
    BarCodeRect r{10, 10, 390, 410};
    uint16_t e = 0;
    ASSERT_EQ(FFIMDraw(page.get(), &r, kind, nullptr, &e), 1) << e;
    // Centred horizontally, at the top.
    int32_t left = 10 + (380 - 315) / 2;
    ReadBars got = read_bars(*page, left, 10, 10 + 375, 37, 19, 9, 375, 0, true);
    EXPECT_EQ(got.error, "") << kind;
    EXPECT_EQ(got.kinds, zint_bars(BARCODE_FIM, zint_kind[kind - 1])) << kind;
    gdi::Rect box = testing::ink_box(*page);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 10 + 375);
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.right, left + 315);
  }
}

TEST(Postal, SizesAt600Dpi) {
  auto page = testing::white_page(100, 100, 600);
  struct Case { int32_t digits; uint32_t word0; int32_t w, h; } cases[] = {
      {5, 0, 849, 75}, {5, kPostalDigits, 849, 165}, {9, 0, 1389, 75}, {11, 0, 1659, 75}};
  for (const auto& c : cases) {
    int32_t size[2] = {};
    PostalOptions o = options(c.word0);
    uint16_t e = 0;
    ASSERT_EQ(FGetUspBarCodeSize(page.get(), c.digits, size, &o, &e), 1);
    EXPECT_EQ(size[0], c.w) << c.digits;
    EXPECT_EQ(size[1], c.h) << c.digits;
  }
  int32_t size[2] = {};
  uint16_t e = 0;
  ASSERT_EQ(FGetFIMSize(page.get(), size, &e), 1);
  EXPECT_EQ(size[0], 315);
  EXPECT_EQ(size[1], 375);
  // In a metric mode the logical size covers at least the device size.
  page->set_map_mode(gdi::MapMode::kLoMetric);
  ASSERT_EQ(FGetFIMSize(page.get(), size, &e), 1);
  gdi::Point p[2] = {{0, 0}, {size[0], -size[1]}};
  page->to_device(p, 2);
  EXPECT_GE(p[1].x - p[0].x, 315);
  EXPECT_GE(p[1].y - p[0].y, 375);
  EXPECT_LT(p[1].x - p[0].x, 315 + 3);
}

TEST(Postal, Failures) {
  auto page = testing::white_page(1000, 300, 600);
  BarCodeRect r{0, 0, 900, 200};
  uint16_t e = 0;
  EXPECT_EQ(FUspBarCodeDraw(page.get(), &r, "1234", nullptr, &e), 0);
  EXPECT_EQ(e, kErrLength);
  EXPECT_EQ(FUspBarCodeDraw(page.get(), &r, "123456789012", nullptr, &e), 0);
  EXPECT_EQ(e, kErrLength);
  // A non-digit fails before anything is painted.
  page->fill_rect({0, 0, 1000, 300}, gdi::stock_black_brush());
  EXPECT_EQ(FUspBarCodeDraw(page.get(), &r, "1234A", nullptr, &e), 0);
  EXPECT_EQ(e, kErrCharacter);
  EXPECT_EQ(testing::ink_box(*page), (gdi::Rect{0, 0, 1000, 300}));
  for (int32_t y = 0; y < 300; y += 7)
    for (int32_t x = 0; x < 1000; x += 7) ASSERT_EQ(page->pixel({x, y}), gdi::kBlack);
  page->fill_rect({0, 0, 1000, 300}, gdi::stock_white_brush());
  // Exactly the symbol's width fits; one unit less does not.
  BarCodeRect exact{0, 0, 848, 74}, narrow{0, 0, 847, 74};
  EXPECT_EQ(FUspBarCodeDraw(page.get(), &exact, "12345", nullptr, &e), 1);
  EXPECT_EQ(FUspBarCodeDraw(page.get(), &narrow, "12345", nullptr, &e), 0);
  EXPECT_EQ(e, kErrPostalTooSmall);
  PostalOptions both = options(0xA0000000u);
  EXPECT_EQ(FUspBarCodeDraw(page.get(), &r, "12345", &both, &e), 0);
  EXPECT_EQ(e, kErrParameter);
  for (int32_t kind : {0, 4}) {
    EXPECT_EQ(FFIMDraw(page.get(), &r, kind, nullptr, &e), 0);
    EXPECT_EQ(e, kErrParameter);
  }
  // A failure printing the digits is reported, not hidden: bars one
  // pixel high leave the font no cell to draw in.
  PostalOptions flat = options(0x44080000u | 0x2222u);
  flat.words[1] = 12;
  flat.words[2] = 27;
  flat.words[3] = 1;
  flat.words[4] = 1;
  e = 0;
  EXPECT_EQ(FUspBarCodeDrawEx(page.get(), &r, "12345", &flat, &e), 0);
  EXPECT_NE(e, 0);
  EXPECT_EQ(page->map_mode(), gdi::MapMode::kText);
  // Unchecked lengths that would leave 32-bit coordinates are refused.
  PostalOptions huge = options(0x80002222u);
  huge.words[1] = 0x7FFFFFFF;
  EXPECT_EQ(FUspBarCodeDrawEx(page.get(), &r, "12345", &huge, &e), 0);
  EXPECT_EQ(e, kErrPostalRange);
}

// Lengths in logical units are range-checked; device units (state 2) and
// flag bit 18 take them as they are.
TEST(Postal, GivenLengths) {
  auto page = testing::white_page(420, 420, 600);
  BarCodeRect r{0, 0, 400, 400};
  uint16_t e = 0;
  PostalOptions narrow = options(0x40001000u);  // bar width in logical units, left aligned
  narrow.words[1] = 10;
  EXPECT_EQ(FFIMDrawEx(page.get(), &r, 1, &narrow, &e), 0);
  EXPECT_EQ(e, kErrPostalRange);
  for (uint32_t word0 : {0x40041000u, 0x40002000u}) {
    PostalOptions taken = options(word0);
    taken.words[1] = 10;
    e = 0;
    ASSERT_EQ(FFIMDrawEx(page.get(), &r, 1, &taken, &e), 1) << std::hex << word0;
    EXPECT_EQ(testing::runs_along_row(*page, 100).front(), 10) << std::hex << word0;
  }
  // FFIMDraw ignores the caller's lengths but keeps placement and mode.
  PostalOptions ignored = options(0x40012000u);
  ignored.words[1] = 10;
  page->fill_rect({0, 0, 420, 420}, gdi::stock_white_brush());
  ASSERT_EQ(FFIMDraw(page.get(), &r, 1, &ignored, &e), 1);
  EXPECT_EQ(testing::runs_along_row(*page, 100).front(), 19);
  EXPECT_EQ(testing::ink_box(*page).left, 0);
  // The full POSTNET bar in logical units: 0.115 to 0.135 inch (69 to 81
  // pixels at 600 dpi).
  auto wide = testing::white_page(1000, 300, 600);
  BarCodeRect big{0, 0, 900, 200};
  for (auto [height, ok] : {std::pair{68, 0}, {69, 1}, {81, 1}, {82, 0}}) {
    PostalOptions full = options(0x88000010u);
    full.words[3] = uint32_t(height);
    e = 0;
    EXPECT_EQ(FUspBarCodeDrawEx(wide.get(), &big, "12345", &full, &e), ok) << height;
    if (!ok) {
      EXPECT_EQ(e, kErrPostalRange) << height;
    }
  }
  // In a y-up metric mode lengths convert to positive device lengths:
  // 0.5 mm bars (12 pixels) and 3.2 mm full bars (76 pixels).
  wide->set_map_mode(gdi::MapMode::kLoMetric);
  PostalOptions metric = options(0x44001010u);
  metric.words[1] = 5;
  metric.words[3] = 32;
  BarCodeRect lo{0, 0, 3000, -800};
  wide->fill_rect({0, 0, 3000, -1000}, gdi::stock_white_brush());
  ASSERT_EQ(FUspBarCodeDrawEx(wide.get(), &lo, "12345", &metric, &e), 1) << e;
  EXPECT_EQ(testing::ink_box(*wide), (gdi::Rect{0, 0, 27 * 31 + 12, 76}));
}

// The symbol lands on exactly the device pixels of the converted rectangle,
// whatever the window and viewport origins; the caller's mapping is back
// afterwards.
TEST(Postal, MovedOriginsGiveExactPixels) {
  auto page = testing::white_page(1000, 300, 600);
  page->set_window_origin({100, 50});
  page->set_viewport_origin({-30, 20});
  // Logical (140, 30) is device (10, 0).
  BarCodeRect r{140, 30, 140 + 900, 30 + 250};
  PostalOptions o = options(0x44000000u | kPostalDigits);
  uint16_t e = 0;
  ASSERT_EQ(FUspBarCodeDraw(page.get(), &r, "12345", &o, &e), 1) << e;
  EXPECT_EQ(page->map_mode(), gdi::MapMode::kText);
  EXPECT_EQ(page->mapping().window_origin().x, 100);
  EXPECT_EQ(page->mapping().viewport_origin().y, 20);
  ReadBars got = read_bars(*page, 10, 0, 75, 27, 12, 32, 75, 30, false);
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.kinds, zint_bars(BARCODE_POSTNET, "12345"));
  // The digits (with the check digit 5) stand below the bars, within the
  // symbol's 165 rows.
  gdi::Rect box = testing::ink_box(*page);
  EXPECT_EQ(box.top, 0);
  EXPECT_GT(box.bottom, 75 + 15);
  EXPECT_LE(box.bottom, 165);
  page->save_png(testing::output_path("postnet-digits.png"));
}

}  // namespace
}  // namespace barsymbols
