// Structured append: series of QR Code symbols drawn through F2DCodeDraw and
// read back by zbar (which joins a series) and ZXing (which names each member).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;

// The returned item holds a raw pointer into the stored string, so the string must outlive the
// draw call. A deque's push_back leaves existing elements where they are; a growing vector would
// move them, and a short string's characters, held inside the string object, would move too. Size
// and pointer are taken after the move, from the stored copy.
TwoDCodeItem item(uint32_t mode, std::string text) {
  static std::deque<std::string> texts;
  texts.push_back(std::move(text));
  return {mode, int32_t(texts.back().size()),
          reinterpret_cast<const uint8_t*>(texts.back().data())};
}

// A positive position picks that one member out of the total. A negative one asks for the whole
// series in a single call: the tests below use -1 and -2 on tall pages and -3 and -4 on wide ones.
TwoDCodeOptions series(int32_t position, int32_t total, uint32_t more = 0) {
  TwoDCodeOptions o{};
  o.flags = k2DFlagStructuredAppend | more;
  o.append_position = position;
  o.append_total = total;
  return o;
}

struct Read {
  std::vector<std::string> members;  // "k of n (parity/id: 'pp')"
  std::string merged;
};

// Relies on the reader printing a symbol's Text line before its Structured Append line: `text`
// holds the latest Text seen when the "merged" line arrives.
Read zxing(const std::string& path) {
  Read out;
  std::istringstream lines(testing::run_command("ZXingReader -format QRCode '" + path + "' 2>/dev/null"));
  std::string line, text;
  while (std::getline(lines, line)) {
    // Cuts between the first and the last quote, so quotes inside the text survive.
    if (line.rfind("Text:", 0) == 0) text = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
    const std::string tag = "Structured Append: ";
    if (line.rfind(tag, 0) != 0) continue;
    std::string rest = line.substr(tag.size());
    if (rest.rfind("merged", 0) == 0) out.merged = text;
    else out.members.push_back(rest.substr(std::string("symbol ").size()));
  }
  // The order in which the reader finds symbols doesn't matter after this. The sort is by
  // characters, so it matches the member order only for totals below 10: "10 of 12" would come
  // before "2 of 12".
  std::sort(out.members.begin(), out.members.end());
  return out;
}

TEST(MatrixSeries, ArrangementsReadBack) {
  const std::string text = "Structured append spreads this text over QR Code symbols: 0123456789";
  std::string parity;
  {
    // The expected parity is the XOR of every byte of the whole text, not of one member's share,
    // so all members must report the same value.
    uint8_t p = 0;
    for (char c : text) p ^= uint8_t(c);
    parity = std::to_string(p);  // ZXing names the parity in decimal
  }
  TwoDCodeItem it = item(0, text);
  // Each member gets a 400 x 400 cell.
  struct Case { int32_t position, total; int32_t width, height; } cases[] = {
      {-1, 2, 400, 800}, {-2, 3, 400, 1200}, {-3, 3, 1200, 400}, {-4, 4, 1600, 400},
  };
  for (const auto& c : cases) {
    auto page = testing::white_page(c.width, c.height);
    BarCodeRect r{0, 0, c.width, c.height};
    TwoDCodeOptions o = series(c.position, c.total);
    uint16_t e = 0xFFFF;
    ASSERT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &it, &o, &e), 1) << c.position << " error " << e;
    // The position's minus sign serves as the hyphen: "qr-series-1.png".
    std::string path = testing::output_path("qr-series" + std::to_string(c.position) + ".png");
    page->save_png(path);
    std::string joined = testing::run_command("zbarimg -q --raw '" + path + "' 2>/dev/null");
    EXPECT_EQ(joined, text + "\n") << c.position;
    Read read = zxing(path);
    EXPECT_EQ(read.merged, text) << c.position;
    // Fatal on a mismatch, because the loop below indexes `members` up to the total.
    ASSERT_EQ(int32_t(read.members.size()), c.total) << c.position;
    for (int32_t k = 1; k <= c.total; ++k)
      EXPECT_EQ(read.members[size_t(k - 1)], std::to_string(k) + " of " + std::to_string(c.total) +
                                                 " (parity/id: '" + parity + "')");
  }
}

TEST(MatrixSeries, OneMemberAndExplicitItems) {
  const std::string kanji = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8e\x9a";  // 日本語の文字
  // Item modes aren't numbered like MatrixMode: here 3 is kanji and 4 is bytes, while the engine
  // has bytes at 2 and kanji at 3.
  std::vector<TwoDCodeItem> items{item(1, "20261217"), item(2, "SERIES OF FOUR"),
                                  item(3, kanji), item(4, "bytes at the end")};
  // Position 3 of 4: only the third member.
  auto page = testing::white_page(400, 400);
  BarCodeRect r{0, 0, 400, 400};
  TwoDCodeOptions o = series(3, 4);
  uint16_t e = 0;
  ASSERT_EQ(F2DCodeDraw(page.get(), &r, 2, int32_t(items.size()), items.data(), &o, &e), 1) << e;
  std::string path = testing::output_path("qr-series-member3.png");
  page->save_png(path);
  Read read = zxing(path);
  ASSERT_EQ(read.members.size(), 1u);
  EXPECT_EQ(read.members[0].substr(0, 6), "3 of 4");
  // All four side by side join to the items' text (kanji as UTF-8).
  auto row = testing::white_page(1600, 400);
  BarCodeRect wide{0, 0, 1600, 400};
  o = series(-3, 4);
  ASSERT_EQ(F2DCodeDraw(row.get(), &wide, 2, int32_t(items.size()), items.data(), &o, &e), 1) << e;
  path = testing::output_path("qr-series-explicit.png");
  row->save_png(path);
  // The last literal is split before "bytes" because a hex escape takes every hex digit that
  // follows, and 'b' is one.
  EXPECT_EQ(testing::run_command("zbarimg -q --raw '" + path + "' 2>/dev/null"),
            "20261217SERIES OF FOUR\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87"
            "\xe5\xad\x97" "bytes at the end\n");
}

TEST(MatrixSeries, SizesAndFailures) {
  auto page = testing::white_page(10, 10);
  TwoDCodeItem it = item(0, "SHORT SERIES");  // members of version 1
  int32_t size[2] = {};
  uint16_t e = 0;
  TwoDCodeOptions o = series(-3, 3, k2DFlagModuleSize);
  o.module_width = o.module_height = 1;
  ASSERT_EQ(FGet2DCodeSize(page.get(), 2, 1, &it, &o, size, &e), 1) << e;
  // Neighbours share one gap of four modules, so the row is shorter than three separate symbols of
  // 29, which would take 87.
  EXPECT_EQ(size[0], 79);  // 3 x 21 + 2 x 4 + 2 x 4
  EXPECT_EQ(size[1], 29);
  o.append_position = -1;
  ASSERT_EQ(FGet2DCodeSize(page.get(), 2, 1, &it, &o, size, &e), 1);
  EXPECT_EQ(size[0], 29);
  EXPECT_EQ(size[1], 79);
  // A fixed version is what every member carries.
  o = series(1, 2, k2DFlagModuleSize | k2DFlagVersion);
  o.module_width = o.module_height = 1;
  o.version = 4;
  ASSERT_EQ(FGet2DCodeSize(page.get(), 2, 1, &it, &o, size, &e), 1);
  // Version 4 has 17 + 4 x 4 = 33 modules a side, plus four quiet modules at each edge. Only the
  // chosen member is measured, although the total is 2.
  EXPECT_EQ(size[0], 33 + 8);
  // Fewer characters than members; a fixed version below what the series needs.
  TwoDCodeItem one = item(0, "X");
  o = series(1, 2, k2DFlagModuleSize);
  o.module_width = o.module_height = 1;
  EXPECT_EQ(FGet2DCodeSize(page.get(), 2, 1, &one, &o, size, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // Split in two this leaves about 1000 bytes a member, while a version 5 symbol has 134 codewords
  // in all.
  TwoDCodeItem big = item(0, std::string(2000, 'a'));
  o = series(1, 2, k2DFlagModuleSize | k2DFlagVersion);
  o.module_width = o.module_height = 1;
  o.version = 5;
  EXPECT_EQ(FGet2DCodeSize(page.get(), 2, 1, &big, &o, size, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // Too small a rectangle for the whole row.
  BarCodeRect r{0, 0, 10, 10};
  // The same text fits its symbols, but 79 modules can't go into 10 pixels, hence a different
  // error from the layout failures above.
  o = series(-3, 3);
  EXPECT_EQ(F2DCodeDraw(page.get(), &r, 2, 1, &it, &o, &e), 0);
  EXPECT_EQ(e, kErrMatrixTooSmall);
}

TEST(MatrixSeries, ModelOneSeriesDraws) {
  auto page = testing::white_page(800, 300);
  BarCodeRect r{0, 0, 800, 300};
  TwoDCodeItem it = item(0, "MODEL 1 SERIES 0123456789 0123456789");
  TwoDCodeOptions o = series(-3, 2);
  uint16_t e = 0;
  ASSERT_EQ(F2DCodeDraw(page.get(), &r, 1, 1, &it, &o, &e), 1) << e;
  // The page starts white, so this shows only that something was painted, not that it can be read.
  EXPECT_FALSE(testing::ink_box(*page).empty());
}

}  // namespace
}  // namespace barsymbols
