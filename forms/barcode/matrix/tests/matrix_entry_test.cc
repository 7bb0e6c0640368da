// QR Code symbols drawn through F2DCodeDraw, read back by zbar and ZXing, and
// their placement and measuring.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <sstream>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::run_command;

// Items point at their text: keep every text for the whole run.
TwoDCodeItem item(uint32_t mode, std::string text) {
  static std::deque<std::string> texts;
  texts.push_back(std::move(text));
  const std::string& kept = texts.back();
  return {mode, int32_t(kept.size()), reinterpret_cast<const uint8_t*>(kept.data())};
}

std::string draw_png(const std::vector<TwoDCodeItem>& items, int32_t level, const std::string& name,
                     uint32_t kind = 2) {
  auto page = testing::white_page(800, 800);
  BarCodeRect r{0, 0, 800, 800};
  TwoDCodeOptions o{};
  o.flags = k2DFlagErrorCorrection;
  o.error_correction = level;
  uint16_t e = 0xFFFF;
  EXPECT_EQ(F2DCodeDraw(page.get(), &r, kind, int32_t(items.size()), items.data(), &o, &e), 1)
      << name << " error " << e;
  EXPECT_EQ(e, 0);
  std::string path = testing::output_path(name + ".png");
  page->save_png(path);
  return path;
}

std::string zbar(const std::string& path) {
  std::string out = run_command("zbarimg -q --raw '" + path + "' 2>/dev/null");
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string zxing_text(const std::string& path) {
  std::istringstream out(run_command("ZXingReader -format QRCode '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(out, line))
    if (line.rfind("Text:", 0) == 0) {
      size_t a = line.find('"'), b = line.rfind('"');
      return a != std::string::npos && b > a ? line.substr(a + 1, b - a - 1) : line;
    }
  return "(nothing read)";
}

TEST(MatrixReaders, ModelTwoSymbols) {
  const std::string kanji_sjis = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語 in Shift-JIS
  const std::string kanji_utf8 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
  std::string numeric(3000, '0');
  for (size_t i = 0; i < numeric.size(); ++i) numeric[i] = char('0' + i % 10);
  std::string text;
  while (text.size() < 1200) text += "The quick brown fox JUMPS over 13 lazy dogs. ";
  struct Case {
    std::vector<TwoDCodeItem> items;
    int32_t level;
    std::string name, want;
  } cases[] = {
      {{item(0, "0123456789")}, 15, "qr-numeric", "0123456789"},
      {{item(0, "HELLO WORLD $%*+-./:")}, 7, "qr-alphanumeric", "HELLO WORLD $%*+-./:"},
      {{item(0, "bytes, Bytes & more")}, 25, "qr-byte", "bytes, Bytes & more"},
      {{item(0, kanji_sjis)}, 30, "qr-kanji", kanji_utf8},
      {{item(1, "2026"), item(2, "DEC"), item(4, "-17"), item(3, kanji_sjis)}, 15, "qr-mixed",
       "2026DEC-17" + kanji_utf8},
      {{item(0, "Mixed 0123456789012345 segments ABCDEFGHIJ")}, 15, "qr-auto-mixed",
       "Mixed 0123456789012345 segments ABCDEFGHIJ"},
      {{item(0, numeric)}, 7, "qr-large-numeric", numeric},
      {{item(0, text)}, 30, "qr-large-text", text},
  };
  for (const auto& c : cases) {
    std::string path = draw_png(c.items, c.level, c.name);
    EXPECT_EQ(zbar(path), c.want) << c.name;
    if (c.want.size() < 200) {
      EXPECT_EQ(zxing_text(path), c.want) << c.name;
    }
  }
}

TEST(MatrixDrawing, PlacementInTheRectangle) {
  TwoDCodeItem it = item(0, "ABC123");  // version 1, 21 modules
  struct Probe { int x, y; gdi::Color want; };
  struct Case { uint32_t flags; int32_t module; std::vector<Probe> probes; } cases[] = {
      // N = 29, module 3, box 87 at (6, 6); the finder starts after 4 modules.
      {0, 0, {{5, 5, gdi::kBlack}, {6, 6, gdi::kWhite}, {17, 17, gdi::kWhite},
              {18, 18, gdi::kBlack}, {92, 92, gdi::kWhite}, {93, 93, gdi::kBlack}}},
      // No quiet zone: N = 21, module 4, box 84 at (8, 8), white four modules around.
      {k2DFlagNoQuietZone, 0, {{0, 0, gdi::kWhite}, {7, 7, gdi::kWhite}, {8, 8, gdi::kBlack},
                               {91, 8, gdi::kBlack}, {92, 8, gdi::kWhite}, {99, 99, gdi::kWhite}}},
      // Module 2 given, aligned at the start both ways: box 58 at (0, 0).
      {k2DFlagModuleSize | 1 | 4, 2, {{0, 0, gdi::kWhite}, {7, 7, gdi::kWhite},
                                      {8, 8, gdi::kBlack}, {57, 57, gdi::kWhite},
                                      {58, 58, gdi::kBlack}}},
  };
  for (const auto& c : cases) {
    auto page = testing::white_page(100, 100);
    page->fill_rect({0, 0, 100, 100}, gdi::stock_black_brush());  // to see what is painted
    BarCodeRect r{0, 0, 100, 100};
    TwoDCodeOptions o{};
    o.flags = c.flags;
    o.module_width = o.module_height = c.module;
    uint16_t e = 0;
    ASSERT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &it, &o, &e), 1);
    for (const auto& p : c.probes)
      EXPECT_EQ(page->pixel({p.x, p.y}), p.want) << "flags " << c.flags << " at " << p.x << "," << p.y;
  }
  // A module size that does not fit: 19, nothing painted.
  auto page = testing::white_page(100, 100);
  BarCodeRect r{0, 0, 100, 100};
  TwoDCodeOptions o{};
  o.flags = k2DFlagModuleSize;
  o.module_width = o.module_height = 4;
  uint16_t e = 0;
  EXPECT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &it, &o, &e), 0);
  EXPECT_EQ(e, kErrMatrixTooSmall);
  EXPECT_TRUE(testing::ink_box(*page).empty());
}

TEST(MatrixDrawing, RotationTurnsTheSymbol) {
  TwoDCodeItem it = item(0, "ROTATE");
  auto page = testing::white_page(100, 100);
  BarCodeRect r{0, 0, 100, 100};
  TwoDCodeOptions o{};
  o.flags = k2DFlagRotation | k2DFlagNoQuietZone;
  o.rotation = 180;
  uint16_t e = 0;
  ASSERT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &it, &o, &e), 1);
  // The top-left finder now sits at the bottom right: no finder at the top right.
  EXPECT_EQ(page->pixel({91, 91}), gdi::kBlack);
  EXPECT_EQ(page->pixel({91 - 4 - 2, 91 - 4 - 2}), gdi::kWhite);  // finder's light ring
  std::string path = testing::output_path("qr-rotated-180.png");
  page->save_png(path);
  EXPECT_EQ(zbar(path), "ROTATE");
}

TEST(MatrixDrawing, SizeInLogicalUnits) {
  auto page = testing::white_page(10, 10);
  TwoDCodeItem it = item(0, "ABC123");
  TwoDCodeOptions o{};
  o.flags = k2DFlagModuleSize;
  o.module_width = o.module_height = 2;
  int32_t size[2] = {};
  uint16_t e = 0xFFFF;
  ASSERT_EQ(FGet2DCodeSize(page.get(), 2, 1, &it, &o, size, &e), 1);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(size[0], 58);
  EXPECT_EQ(size[1], 58);
  o.flags |= k2DFlagNoQuietZone;
  ASSERT_EQ(FGet2DCodeSize(page.get(), 2, 1, &it, &o, size, &e), 1);
  EXPECT_EQ(size[0], 42);
  // In twips at 96 dpi one pixel is 15 units; the module size is in logical units too.
  page->set_map_mode(gdi::MapMode::kTwips);
  o.module_width = o.module_height = 30;
  ASSERT_EQ(FGet2DCodeSize(page.get(), 2, 1, &it, &o, size, &e), 1);
  EXPECT_EQ(size[0], 42 * 15);
  EXPECT_EQ(size[1], 42 * 15);
  EXPECT_EQ(page->map_mode(), gdi::MapMode::kTwips);
}

TEST(MatrixDrawing, ModelOneAndMicroQrDraw) {
  // No reader here decodes them: their modules are checked in the unit tests.
  for (uint32_t kind : {1u, 4u}) {
    auto page = testing::white_page(200, 200);
    BarCodeRect r{0, 0, 200, 200};
    TwoDCodeItem it = item(0, "12345");
    uint16_t e = 0;
    ASSERT_EQ(F2DCodeDraw(page.get(), &r, kind, 1, &it, nullptr, &e), 1) << kind;
    EXPECT_FALSE(testing::ink_box(*page).empty());
  }
  // Too much data for the largest Micro QR symbol.
  auto page = testing::white_page(200, 200);
  BarCodeRect r{0, 0, 200, 200};
  TwoDCodeItem it = item(0, std::string(100, '1'));
  uint16_t e = 0;
  EXPECT_EQ(F2DCodeDraw(page.get(), &r, 4, 1, &it, nullptr, &e), 0);
  EXPECT_EQ(e, kErrLayout);
}

}  // namespace
}  // namespace barsymbols
