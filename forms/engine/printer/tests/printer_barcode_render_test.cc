// Bar code commands drawn by barsymbols and the postal bar code library on
// a 600 dpi image, as the device would on the printer's page: the symbols
// read back by zbarimg and ZXingReader at the four rotations, sizes
// measured in the pixels, and the customer code compared bar by bar with
// zint's.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/printer/tests/barcode_items.h"
#include "forms/engine/printer/tests/barcode_symbols.h"
#include "forms/engine/printer/tests/drawing_fixture.h"

namespace engine_testing {
namespace {

class PrinterBarcodeRender : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    session_->module->edition = 1;  // barsymbols and postalbars
    session_->work.fld_width = 21600;
  }
  void TearDown() override {
    formengine::release_bar_libraries(&dev_);
    DrawingDeviceTest::TearDown();
  }
  // A fresh page with the item drawn one inch from its corner; its file.
  std::string draw(const std::vector<uint8_t>& bytes, bool extended, const std::string& name) {
    use_image(3600, 3600);
    dev_.current_x = dev_.current_y = 7200;
    Zqccm_ErrInit(&ctx_);
    const auto size = static_cast<uint32_t>(bytes.size());
    const int32_t result = extended ? zqfwr030_wrrbc(&ctx_, ditbl_, &dev_, bytes.data(), size)
                                    : zqfwr049_wrbcd(&ctx_, ditbl_, &dev_, bytes.data(), size);
    EXPECT_EQ(result, 0) << name;
    EXPECT_EQ(formengine::status_of(ctx_.kept.code), formengine::kSuccess)
        << name << " kept " << std::hex << ctx_.kept.code << " detail " << std::dec << ctx_.kept.value;
    const std::string path = dir_.file("printer_barcode_" + name + ".png");
    EXPECT_TRUE(dc_->save_png(path));
    return path;
  }
  bool black(int32_t x, int32_t y) const { return (dc_->pixel({x, y}) & 0xFFFFFF) == 0; }
};

TEST_F(PrinterBarcodeRender, EverySymbolReadsBackAtEveryRotation) {
  for (const Symbol& s : kSymbols) {
    for (uint8_t rotation = 0; rotation < 4; ++rotation) {
      ExtendedBar item;
      item.code = s.code;
      item.data = s.data;
      item.rotation = rotation;
      item.width = item.height = 14400;
      item.level = s.code == 220 ? 4 : 15;
      item.module_width = s.code >= 216 ? 0 : 48;  // 4 pixels
      if (*s.add_on != '\0') {
        item.flags = 0x80;
        item.add_on = s.add_on;
      }
      const std::string name = std::string(s.name) + "_" + std::to_string(rotation);
      const std::string path = draw(item.bytes(), true, name);
      EXPECT_EQ(read_back(path, s, rotation), s.expected) << name << " " << path;
    }
  }
}

TEST_F(PrinterBarcodeRender, BasicItemOfKind3IsSevenPixelModulesAndBarsOf432Pixels) {
  BasicBar item;  // kind 3, module width and height 0
  item.flags = 0x02;  // no digits: the bars take the whole height
  draw(item.bytes(), false, "basic_kind3");
  // The first guard bar: its width is one module, its height the bars'.
  int32_t x = 0;
  while (x < 3600 && !black(x, 700)) ++x;
  ASSERT_LT(x, 3600);
  int32_t width = 0;
  while (black(x + width, 700)) ++width;
  EXPECT_EQ(width, 7);
  int32_t top = 700, bottom = 700;
  while (black(x, top - 1)) --top;
  while (black(x, bottom + 1)) ++bottom;
  EXPECT_EQ(bottom - top + 1, 432);
}

// The session's ratio reduced and the module width held to its narrow
// term, as the bars come out: 2:6 draws 5 and 15 pixels (1:3 of 5), 2:5
// holds the 5-pixel width to 4 and draws 4 and 10.
TEST_F(PrinterBarcodeRender, SessionRatiosGiveTheNarrowAndWideBarsInPixels) {
  const struct {
    uint8_t narrow, wide;
    std::set<int32_t> bars;
  } rows[] = {{2, 6, {5, 15}}, {2, 5, {4, 10}}};
  for (const auto& r : rows) {
    settings().bars.ratio[0] = r.narrow;
    settings().bars.ratio[1] = r.wide;
    BasicBar item;
    item.kind = 1;
    item.flags = 0x02;  // no digits
    item.data = "A123456B";
    item.module_width = 60;  // 12/1440 inch: 5 pixels
    draw(item.bytes(), false, "ratio_" + std::to_string(r.narrow) + "_" + std::to_string(r.wide));
    std::set<int32_t> widths;
    for (int32_t x = 0, run = 0; x < 3600; ++x) {
      if (black(x, 700)) {
        ++run;
      } else if (run > 0) {
        widths.insert(run);
        run = 0;
      }
    }
    EXPECT_EQ(widths, r.bars) << int(r.narrow) << ":" << int(r.wide);
  }
}

TEST_F(PrinterBarcodeRender, PaymentFormIsSixtyMillimetresLong) {
  ExtendedBar item;
  item.code = 10;
  item.width = 3600;
  item.height = 7200;
  item.data = std::string("9191234500000000000000000000000000000000000") + " ";
  draw(item.bytes(), true, "payment_form");
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < 3600; ++x)
    if (black(x, 800)) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  // 60 mm at 600 dpi is 1417 pixels from the position, quiet zones
  // inside: the bars stay within it and fill most of it.
  EXPECT_GE(first, 600);
  EXPECT_LT(last, 600 + (600 * 600 + 127) / 254);
  EXPECT_GT(last - first + 1, 1100);
  const std::string read =
      reader_output("zbarimg -q --raw " + dir_.file("printer_barcode_payment_form.png"));
  EXPECT_EQ(read.substr(0, 43), item.data.substr(0, 43));
}

// The customer code's bars, read from the pixels as zint's dump shows them:
// three rows (ascender, tracker, descender), one column per bar and gap.
TEST_F(PrinterBarcodeRender, CustomerCodeMatchesZint) {
  const std::string data = "15400233-16-4-205";
  ExtendedBar item;
  item.code = 209;
  item.data = data;
  draw(item.bytes(), true, "customer_code");
  const std::string dump = reader_output("zint --barcode=JAPANPOST --dump -d '" + data + "'");
  std::vector<std::string> rows;
  size_t start = 0;
  while (start <= dump.size()) {
    const size_t end = dump.find('\n', start);
    std::string line = dump.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string bits;
    for (char c : line) {
      if (c == ' ') continue;
      const int v = c <= '9' ? c - '0' : c - 'A' + 10;
      for (int b = 3; b >= 0; --b) bits += (v >> b & 1) ? '1' : '0';
    }
    if (!bits.empty()) rows.push_back(bits);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(rows.size(), 3u) << dump;
  // The symbol's box from its ink; then each third sampled in each column.
  int32_t left = 3600, right = -1, top = 3600, bottom = -1;
  for (int32_t y = 550; y < 900; ++y)
    for (int32_t x = 550; x < 3600; ++x)
      if (black(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left);
  EXPECT_EQ(left, 600);
  EXPECT_EQ(top, 600);
  const int32_t third = (bottom - top + 1) / 3;
  // 0.6 mm of the 9-point symbol at 600 dpi is 13 pixels a column.
  const int32_t column = 13;
  std::vector<std::string> read(3);
  const size_t columns = static_cast<size_t>((right - left + 1 + column - 1) / column);
  for (size_t c = 0; c < std::max(columns, rows[0].size()); ++c)
    for (int r = 0; r < 3; ++r)
      read[r] += black(left + static_cast<int32_t>(c) * column + column / 2, top + r * third + third / 2) ? '1' : '0';
  for (int r = 0; r < 3; ++r) EXPECT_EQ(read[r].substr(0, rows[r].size()), rows[r]) << "row " << r;
}

// Extended items of every code with bytes of their heads and data changed
// at random (seeded): each command ends in 0, and under the sanitizers
// nothing is read past the command or left unreleased.
TEST_F(PrinterBarcodeRender, MutatedExtendedItemsEndInAKeptStatus) {
  use_image(1200, 1200);
  std::mt19937 random(185);
  std::vector<std::vector<uint8_t>> seeds;
  for (const Symbol& s : kSymbols) {
    ExtendedBar item;
    item.code = s.code;
    item.data = s.data;
    item.level = 4;
    item.width = item.height = 3600;
    seeds.push_back(item.bytes());
  }
  for (uint8_t code : {209, 210, 213, 10, 11, 5, 8}) {
    ExtendedBar item;
    item.code = code;
    item.data = code == 209 ? "1540023316-4-205" : "12345678";
    seeds.push_back(item.bytes());
  }
  int drawn = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> b = seeds[random() % seeds.size()];
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) b[random() % b.size()] = static_cast<uint8_t>(random());
    if (random() % 8 == 0) b.resize(random() % b.size());
    Zqccm_ErrInit(&ctx_);
    dev_.current_x = dev_.current_y = 1800;
    EXPECT_EQ(zqfwr030_wrrbc(&ctx_, ditbl_, &dev_, b.data(), static_cast<uint32_t>(b.size())), 0) << round;
    EXPECT_EQ(formengine::status_of(ctx_.primary.code), formengine::kSuccess) << round;
    if (formengine::status_of(ctx_.kept.code) == formengine::kSuccess) ++drawn;
  }
  // Most changes leave a symbol that is still drawn.
  EXPECT_GT(drawn, 150);
}

}  // namespace
}  // namespace engine_testing
