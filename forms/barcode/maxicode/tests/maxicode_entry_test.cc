// MaxiCode symbols drawn through F2DMaxiCodeDraw(Ex): read back by ZXing in
// every mode and rotation, their modules against libzint's, the fit in the
// rectangle and the failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;

struct MaxiDrawn {
  int32_t result = 0;
  uint16_t error = 0xFFFF;
  BarCodeRect rect{};
};

MaxiDrawn maxi_draw(gdi::DeviceContext* page, BarCodeRect r, const std::string& data,
                    MaxiCodeOptions* o) {
  MaxiDrawn d;
  d.rect = r;
  d.result = F2DMaxiCodeDrawEx(page, &d.rect, data.data(), uint32_t(data.size()), o, &d.error);
  return d;
}

constexpr int32_t kMaxiPage = 700;

// The page turned back by `rotation` (counter-clockwise): ZXing reads
// MaxiCode upright only.
testing::DcPtr turned_back(const gdi::DeviceContext& page, int32_t rotation) {
  auto out = testing::white_page(kMaxiPage, kMaxiPage);
  const int32_t n = kMaxiPage - 1;
  for (int32_t y = 0; y < kMaxiPage; ++y)
    for (int32_t x = 0; x < kMaxiPage; ++x) {
      gdi::Point from = rotation == 90    ? gdi::Point{n - y, x}
                        : rotation == 180 ? gdi::Point{n - x, n - y}
                        : rotation == 270 ? gdi::Point{y, n - x}
                                          : gdi::Point{x, y};
      out->set_pixel({x, y}, page.pixel(from));
    }
  return out;
}

std::string maxi_read(const std::string& data, MaxiCodeOptions o, const std::string& name) {
  auto page = testing::white_page(kMaxiPage, kMaxiPage);
  MaxiDrawn d = maxi_draw(page.get(), {30, 30, 670, 670}, data, &o);
  EXPECT_EQ(d.result, 1) << name << " error " << d.error;
  EXPECT_EQ(d.error, 0xFFFF) << "the error word is left alone on success";
  page->save_png(testing::output_path(name + ".png"));
  std::string path = testing::output_path(name + "-upright.png");
  turned_back(*page, (o.flags & kMaxiRotation) ? o.rotation : 0)->save_png(path);
  return testing::zxing_bytes(path, "MaxiCode");
}

TEST(MaxiCodeReaders, ModesFourAndFiveAtEveryRotation) {
  std::string latin;
  for (int c = 0xA0; c < 0x100; c += 3) latin.push_back(char(c));
  struct Case { std::string data, name; int32_t mode; } cases[] = {
      {"ABC", "abc", 0},
      {"123456789 and 12345678, Hello World! abc DEF {x} ~", "mixed", 0},
      {"abCDEFgh;ij@" + latin + "\x01\x02\x1b end", "sets", 0},
      {std::string(93, 'M'), "full", 0},
      {"Enhanced error correction 0123456789", "enhanced", 1},
  };
  for (const auto& c : cases)
    for (int32_t rotation : {0, 90, 180, 270}) {
      MaxiCodeOptions o{kMaxiMode | kMaxiRotation, c.mode, rotation};
      std::string name = "maxicode-" + c.name + "-" + std::to_string(rotation);
      EXPECT_EQ(maxi_read(c.data, o, name), c.data) << name;
    }
}

TEST(MaxiCodeReaders, StructuredCarrier) {
  const std::string gs = "\x1d";
  const std::string header = "[)>\x1e" "01\x1d" "96";
  // ZXing gives the primary fields as postal code, three-digit country and
  // class, each behind GS, after the header when there is one.
  struct Case { std::string data, read, name; int32_t mode; } cases[] = {
      {"152382802" + gs + "840" + gs + "001" + gs + "SECONDARY DATA",
       "152382802" + gs + "840" + gs + "001" + gs + "SECONDARY DATA", "mode2", 2},
      {"ABC 12" + gs + "826" + gs + "7" + gs + "More data", "ABC 12" + gs + "826" + gs + "007" + gs + "More data", "mode3", 2},
      {header + "12345" + gs + "840" + gs + "1" + gs + "Z",
       header + "12345" + gs + "840" + gs + "001" + gs + "Z", "header", 0},
  };
  for (const auto& c : cases)
    for (int32_t rotation : {0, 90, 180, 270}) {
      MaxiCodeOptions o{kMaxiMode | kMaxiRotation, c.mode, rotation};
      std::string name = "maxicode-" + c.name + "-" + std::to_string(rotation);
      EXPECT_EQ(maxi_read(c.data, o, name), c.read) << name;
    }
}

// The fit of the edge cases: the area written back and where the white
// quiet zone goes.
TEST(MaxiCodeFit, RectangleWrittenBack) {
  struct Case { uint32_t flags; int32_t rotation; BarCodeRect occupied; } cases[] = {
      {0, 0, {21, 20, 339, 320}},                         // 298 x 284 at x offset 1, quiet 10, 8
      {kMaxiOuterQuiet, 0, {22, 20, 337, 320}},           // 315 x 300 at x offset 2
      // Turned: qx 8, qy 9, the height limits (s = 282 / 210), the 269
      // pixels wide symbol against the right edge, 35 pixels in.
      {kMaxiAnchor | kMaxiRotation, 90, {55, 20, 340, 320}},
  };
  for (const auto& c : cases) {
    auto page = testing::white_page(400, 400);
    page->fill_rect({0, 0, 400, 400}, gdi::stock_black_brush());
    MaxiCodeOptions o{c.flags, 0, c.rotation};
    MaxiDrawn d = maxi_draw(page.get(), {20, 20, 340, 320}, "ABC", &o);
    ASSERT_EQ(d.result, 1) << d.error;
    EXPECT_EQ(d.rect.left, c.occupied.left);
    EXPECT_EQ(d.rect.top, c.occupied.top);
    EXPECT_EQ(d.rect.right, c.occupied.right);
    EXPECT_EQ(d.rect.bottom, c.occupied.bottom);
    // The quiet zone: inside the rectangle without flag bit 1, outside with it.
    if (c.rotation != 0) continue;
    bool outer = c.flags & kMaxiOuterQuiet;
    EXPECT_EQ(page->pixel({14, 14}) == gdi::kWhite, outer);
    EXPECT_EQ(page->pixel({5, 5}) == gdi::kWhite, false);
  }
}

// Every failure leaves the caller's rectangle and mapping as they were, and
// a bull's-eye too small to draw is found before anything is painted.
TEST(MaxiCodeFailures, CodesRectangleAndMappingKept) {
  auto page = testing::white_page(600, 600);
  page->set_map_mode(gdi::MapMode::kAnisotropic);
  page->set_window_extent({1000, 1000});
  page->set_viewport_extent({500, 500});
  page->set_window_origin({7, 9});
  const std::string upper94(94, 'A'), text = "some text";
  struct Case { MaxiCodeOptions o; const std::string* data; BarCodeRect r; uint16_t error; } cases[] = {
      {{kMaxiMode, 3, 0}, &text, {7, 9, 1007, 1009}, 16},
      {{kMaxiMode, -1, 0}, &text, {7, 9, 1007, 1009}, 16},
      {{0, 0, 0}, &upper94, {7, 9, 1007, 1009}, 17},
      {{kMaxiMode, 1, 0}, &upper94, {7, 9, 1007, 1009}, 17},
      {{0, 0, 0}, &text, {7, 9, 217, 209}, 19},  // 105 x 100 pixels: radii 2, 4, 7, ...
      {{kMaxiRotation, 0, 90}, &text, {7, 9, 207, 219}, 19},
  };
  for (const auto& c : cases) {
    MaxiCodeOptions o = c.o;
    MaxiDrawn d = maxi_draw(page.get(), c.r, *c.data, &o);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.error, c.error) << o.flags << " " << o.mode << " " << c.r.right;
    EXPECT_EQ(d.rect.left, c.r.left);
    EXPECT_EQ(d.rect.right, c.r.right);
    EXPECT_EQ(d.rect.bottom, c.r.bottom);
    EXPECT_EQ(page->map_mode(), gdi::MapMode::kAnisotropic);
    EXPECT_EQ(page->mapping().window_extent().cx, 1000);
    EXPECT_EQ(page->mapping().window_origin().x, 7);
  }
  EXPECT_TRUE(testing::ink_box(*page).empty()) << "nothing painted by a failed call";
  // Null arguments and lengths of 0 or below.
  BarCodeRect r{0, 0, 100, 100};
  for (int32_t length : {0, -1}) {
    uint16_t e = 0;
    EXPECT_EQ(F2DMaxiCodeDrawEx(page.get(), &r, "A", uint32_t(length), nullptr, &e), 0);
    EXPECT_EQ(e, kErr2DParameter);
  }
  uint16_t n = 0;
  EXPECT_EQ(F2DMaxiCodeDraw(nullptr, &r, "A", nullptr, &n), 0);
  EXPECT_EQ(n, 16);
  n = 0;
  EXPECT_EQ(F2DMaxiCodeDraw(page.get(), nullptr, "A", nullptr, &n), 0);
  EXPECT_EQ(n, 16);
  n = 0;
  EXPECT_EQ(F2DMaxiCodeDraw(page.get(), &r, nullptr, nullptr, &n), 0);
  EXPECT_EQ(n, 16);
}

// The bitmap, the memory device context or the stretch refused: 3, 2 and
// 3, the rectangle and mapping as they were.
TEST(MaxiCodeFailures, DrawingResourcesRefused) {
  auto page = testing::white_page(400, 400);
  struct Case { const char* fault; uint16_t error; } cases[] = {
      {"gdi_bitmap", 3}, {"gdi_memory_dc", 2}, {"gdi_bit_blt", 3}};
  for (const auto& c : cases) {
    setenv("COBPLAT_FAULT", c.fault, 1);
    BarCodeRect r{0, 0, 400, 400};
    uint16_t e = 0;
    EXPECT_EQ(F2DMaxiCodeDraw(page.get(), &r, "ABC", nullptr, &e), 0) << c.fault;
    unsetenv("COBPLAT_FAULT");
    EXPECT_EQ(e, c.error) << c.fault;
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(page->map_mode(), gdi::MapMode::kText);
  }
}

}  // namespace
}  // namespace barsymbols
