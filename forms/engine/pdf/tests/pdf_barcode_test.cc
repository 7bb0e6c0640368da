// Area bar codes on the PDF device: commands of the session's command
// stream routed to the device, drawn by the drawing library's stand-in,
// rendered by pdftoppm at 600 dpi and read back by zbarimg and
// ZXingReader; the Japanese customer code compared with libzint's own
// encoding; the box arithmetic, the attribute rules and the failures.
#include <zint.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/pdf/tests/barcode_readers.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"
#include "forms/engine/records/barcode_data.h"

namespace pdf_barcode_test {

using namespace engine_testing;
using formengine::Meta2PdfPosition;
using formengine::PdfBarBox;
using formengine::result_code;

// A command: the 44-byte head of a symbol kind over a field of `width` by
// `height` (hundredths of a point), then the data.
std::vector<uint8_t> command(uint8_t kind, const std::string& data, int32_t width = 20000, int32_t height = 5000,
                             const std::function<void(uint8_t*)>& edit = nullptr) {
  std::vector<uint8_t> c(formengine::kBarHeadSize, 0);
  c[0] = kind;
  c[10] = static_cast<uint8_t>(data.size());
  c[11] = static_cast<uint8_t>(data.size() >> 8);
  std::memcpy(&c[12], &height, 4);
  std::memcpy(&c[16], &width, 4);
  if (edit) edit(c.data());
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

class PdfBarcodes : public PdfSession {
 protected:
  void SetUp() override {
    PdfSession::SetUp();
    env();
  }
  ZqErrCtx* ctx() { return &block(handle_)->own_context; }
  uint32_t code() const { return block(handle_)->own_context.primary.code; }
  // The symbol with its field's top left at (x, y), 1/7200 inch from the
  // page's top left.
  int32_t draw(const std::vector<uint8_t>& c, int32_t x = 7200, int32_t y = 7200) {
    device()->stream.position[0] = x;
    block(handle_)->work.vertical_position = y;
    formengine::DeviceArgs args;
    args.data = c.data();
    args.length = static_cast<uint32_t>(c.size());
    return formengine::device_family(ditbl()).run(ctx(), ditbl(), device(), formengine::DeviceRoutine::zqfwr_stmrbcd, args);
  }
  void next_page() {
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  }
  void finish() {
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    ASSERT_EQ(close_pdf(), 0) << status();
  }
  std::string page_png(int page) const {
    const std::string base = dir_.file("page" + std::to_string(page));
    run("pdftoppm -r 600 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
        output() + "' '" + base + "'");
    return base + ".png";
  }
};

TEST_F(PdfBarcodes, LinearSymbolsReadByZbar) {
  open_at_corner();
  struct Case {
    uint8_t kind;
    std::string data;
    std::string read;   // zbarimg's line
  } cases[] = {
      {198, "ABC123", "CODE-128:ABC123"},
      {3, "490123456789", "EAN-13:4901234567894"},
      {197, "4901234567894", "EAN-13:4901234567894"},
      {6, "12345678", "I2/5:12345678"},
      {1, "A1234B", "Codabar:A1234B"},
      {4, "CODE39", "CODE-39:CODE39"},
      {194, "01234567890", "UPC-A:012345678905"},
      {195, "012345", "UPC-E:00123457"},
  };
  int32_t y = 7200;
  for (const Case& c : cases) {
    ASSERT_EQ(draw(command(c.kind, c.data), 7200, y), 0) << static_cast<int>(c.kind) << " " << std::hex << code();
    y += 9000;
  }
  finish();
  const std::string read = zbar_read(page_png(1), "--set upca.enable=1 --set upce.enable=1");
  for (const Case& c : cases) EXPECT_NE(read.find(c.read), std::string::npos) << c.read << " in\n" << read;
}

TEST_F(PdfBarcodes, TwoDimensionalSymbolsReadByZxing) {
  setenv("ZELDPDFQRTOPDF417", "Y", 1);
  open_at_corner();
  unsetenv("ZELDPDFQRTOPDF417");
  const std::string qr = "QR CODE 0123";
  const std::string binary("\x00\x01\xFE" "PDF", 6);
  // Page 1: QR Code as PDF417 under the environment switch; the switch
  // off, page 2 QR Code at level 1 (20 percent), page 3 PDF417, page 4
  // MaxiCode in mode 4.
  ASSERT_EQ(draw(command(216, qr, 20000, 10000)), 0) << std::hex << code();
  next_page();
  ditbl()->env.pdf_qr_as_pdf417 = 0;
  ASSERT_EQ(draw(command(216, qr, 10000, 10000, [](uint8_t* h) { h[20] = 20; })), 0) << std::hex << code();
  next_page();
  ASSERT_EQ(draw(command(219, binary, 20000, 10000)), 0) << std::hex << code();
  next_page();
  ASSERT_EQ(draw(command(220, "MAXICODE 4", 10000, 10000, [](uint8_t* h) { h[20] = 4; })), 0) << std::hex << code();
  finish();
  EXPECT_EQ(zxing_read(page_png(1), "PDF417"), "PDF417:" + qr);
  EXPECT_EQ(zxing_read(page_png(2), "QRCode"), "QRCode:" + qr);
  EXPECT_EQ(zxing_read(page_png(3), "PDF417"), "PDF417:" + binary);
  EXPECT_EQ(zxing_read(page_png(4), "MaxiCode"), "MaxiCode:MAXICODE 4");
  const auto bars = recorded("bcde");
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0].rfind("bcde type=64 ", 0), 0u) << bars[0];
  EXPECT_EQ(bars[1].rfind("bcde type=1024 ", 0), 0u) << bars[1];
  EXPECT_NE(bars[1].find(" mode=1 "), std::string::npos) << "20 percent: level 1; " << bars[1];
}

char formengine_check(const std::string& digits) {
  return Zqcwr_CheckDigit10(digits.data(), static_cast<int32_t>(digits.size()));
}

// The data the library got, from the recorded call's hex.
std::string recorded_data(const std::string& line) {
  const size_t at = line.find(" data=");
  if (at == std::string::npos) return "";
  std::string bytes;
  for (size_t i = at + 6; i + 1 < line.size() && line[i] != ' '; i += 2)
    bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST_F(PdfBarcodes, DataPreparedBySymbolKind) {
  open_at_corner();
  const std::string payment = "91" + std::string(41, '1');
  struct Case {
    uint8_t kind;
    std::string data;
    std::string sent;
  } cases[] = {
      // Customer code: capital letters count two; cut before the 21st count.
      {209, "AB12", "AB12"},
      {209, std::string(25, '7'), std::string(20, '7')},
      {209, "1234567890ABCDEFGH", "1234567890ABCDE"},
      // The payment code's last blank becomes its check digit.
      {10, payment + " ", payment + std::string(1, formengine_check(payment))},
      // Text ends at a zero byte; Code 128 and 2D kinds keep their length.
      {3, std::string("4901234\0" "99", 10), "4901234"},
      {198, std::string("AB\0" "C", 4), std::string("AB\0" "C", 4)},
  };
  int32_t y = 7200;
  for (const Case& c : cases) {
    ASSERT_EQ(draw(command(c.kind, c.data, 30000, 3000), 7200, y), 0) << c.data << " " << std::hex << code();
    y += 6000;
  }
  finish();
  const auto bars = recorded("bcde");
  ASSERT_EQ(bars.size(), std::size(cases));
  for (size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(recorded_data(bars[i]), cases[i].sent) << bars[i];
}

TEST_F(PdfBarcodes, RefusedSymbolsAndData) {
  open_at_corner();
  struct Case {
    const char* what;
    std::vector<uint8_t> command;
    uint32_t code;
  } cases[] = {
      {"kind outside the table", command(99, "123"), result_code("47", 0x0EF0)},
      {"lower-case customer code", command(209, "12ab"), result_code("47", 0x0EF1)},
      {"payment code of 43 bytes", command(10, std::string(43, '1')), result_code("47", 0x0EF1)},
      {"empty data", command(198, ""), result_code("47", 0x0EF1)},
      {"text of a zero byte", command(4, std::string(1, '\0')), result_code("47", 0x0EF1)},
      {"ratio 5 to 2", command(1, "A1B", 20000, 5000, [](uint8_t* h) { h[31] = 5, h[32] = 2; }), result_code("9K", 0x0EF0)},
      {"MaxiCode mode 7", command(220, "M", 10000, 10000, [](uint8_t* h) { h[20] = 7; }), result_code("47", 0x0EF2)},
      {"length past the command", [] { auto c = command(198, "AB"); c[10] = 200; return c; }(), result_code("47", 0x0EF1)},
      {"head cut short", std::vector<uint8_t>(10, 198), result_code("47", 0x0EF1)},
  };
  for (const Case& c : cases) {
    Zqccm_ErrInit(ctx());
    EXPECT_EQ(draw(c.command), -1) << c.what;
    EXPECT_EQ(code(), c.code) << c.what << " " << std::hex << code();
  }
  // Without the newer library PDF417 and MaxiCode are not drawn, nor a
  // bar size given by the item.
  ditbl()->prinf->stream_output.caps1_option &= static_cast<uint8_t>(~0x80);
  for (const auto& c : {command(219, "P"), command(220, "M", 10000, 10000, [](uint8_t* h) { h[20] = 4; })}) {
    Zqccm_ErrInit(ctx());
    EXPECT_EQ(draw(c), -1);
    EXPECT_EQ(code(), result_code("47", 0x0EF3)) << std::hex << code();
  }
  Zqccm_ErrInit(ctx());
  EXPECT_EQ(draw(command(198, "AB", 20000, 5000, [](uint8_t* h) { h[34] = 50; })), -1);
  EXPECT_EQ(code(), result_code("47", 0x0EF4)) << std::hex << code();
  finish();
  EXPECT_TRUE(recorded("bcde").empty());
}

TEST_F(PdfBarcodes, AttributesAndModes) {
  open_at_corner();
  // Code 128 twice with the same mode: its mode is set once.
  ASSERT_EQ(draw(command(9, "AB12")), 0) << std::hex << code();
  ASSERT_EQ(draw(command(9, "CD34"), 7200, 16000), 0) << std::hex << code();
  // NW-7 of ratio 2 and 5; ITF-14 of the item's ratio 2.8.
  ASSERT_EQ(draw(command(1, "A12B", 20000, 5000, [](uint8_t* h) { h[31] = 2, h[32] = 5; }), 7200, 24000), 0);
  ASSERT_EQ(draw(command(7, "1234567890123", 30000, 5000, [](uint8_t* h) { h[33] = 28; }), 7200, 32000), 0)
      << std::hex << code();
  // EAN-13 with its add-on: the add-on's bytes end the data.
  ASSERT_EQ(draw(command(197, "4901234567894", 30000, 6000, [](uint8_t* h) {
              h[1] = 0x80;
              std::memcpy(h + 3, "12", 2);
              h[8] = 2;
            }), 7200, 40000), 0)
      << std::hex << code();
  finish();
  EXPECT_EQ(recorded("20cai").size(), 1u);
  const auto bars = recorded("bcde");
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_NE(bars[2].find(" ratio=2.5 "), std::string::npos) << bars[2];
  EXPECT_NE(bars[3].find(" ratio=2.8 "), std::string::npos) << bars[3];
  const auto add_on = recorded("mbcd");
  ASSERT_EQ(add_on.size(), 1u);
  EXPECT_EQ(recorded_data(add_on[0]), "490123456789412");
  EXPECT_NE(add_on[0].find("add-on=2"), std::string::npos) << add_on[0];
  const std::string read = zbar_read(page_png(1), "--set ean2.enable=1");
  EXPECT_NE(read.find("CODE-128:AB12"), std::string::npos) << read;
  EXPECT_NE(read.find("Codabar:A12B"), std::string::npos) << read;
  EXPECT_NE(read.find("EAN-13:4901234567894"), std::string::npos) << read;
  EXPECT_NE(read.find("EAN-2:12"), std::string::npos) << read;
}

TEST(PdfBarcodeRules, TypeBitsLevelsAndRatio) {
  EXPECT_EQ(formengine::pdf_bar_type(216, false), 0x400u);
  EXPECT_EQ(formengine::pdf_bar_type(216, true), 0x40u);
  EXPECT_EQ(formengine::pdf_bar_type(217, true), 0x800u);
  EXPECT_EQ(formengine::pdf_bar_type(100, false), 0u);
  struct Level {
    uint8_t kind, percent;
    int32_t level;
  } levels[] = {{216, 14, 0}, {216, 15, 1}, {216, 20, 1}, {216, 25, 2}, {217, 30, 3}, {218, 6, 3},
                {218, 7, 0},  {218, 15, 1}, {218, 25, 2}};
  for (const Level& l : levels) EXPECT_EQ(formengine::pdf_qr_level(l.kind, l.percent), l.level) << int(l.percent);
}

TEST(PdfBarcodeRules, BoxesFromTheFieldAndTheQuery) {
  // A linear symbol the library does not size, at (1000, 2000) with a field
  // of 3000 by 1000 on a page of 841.88 points.
  const double x0 = 1000 / 100.0, y0 = (84188 - 2000) / 100.0;
  const Meta2PdfPosition none{0, 0};
  PdfBarBox box = formengine::pdf_bar_box(0x80, 0, 0, x0, y0, 30, 10, none, none);
  EXPECT_DOUBLE_EQ(box.p1.x, 10);
  EXPECT_DOUBLE_EQ(box.p1.y, 821.88);
  EXPECT_DOUBLE_EQ(box.p2.x, 40);
  EXPECT_DOUBLE_EQ(box.p2.y, 811.88);
  // A customer code lower than its field keeps its top on the field's top.
  box = formengine::pdf_bar_box(0x1000000, 0, formengine::kBarLibrarySizes, x0, y0, 30, 10, {x0, y0 - 9},
                                {x0 + 80, y0});
  EXPECT_DOUBLE_EQ(box.p1.y, y0);
  EXPECT_DOUBLE_EQ(box.p2.y, y0 - 9);
  EXPECT_DOUBLE_EQ(box.p2.x, x0 + 80);
  // A QR Code the library sizes takes the queried square; with quiet zones
  // less the zones the query added on either side.
  box = formengine::pdf_bar_box(0x400, 0, formengine::kBarLibrarySizes, x0, y0, 30, 30, {x0, y0 - 20}, {x0 + 20, y0});
  EXPECT_DOUBLE_EQ(box.p2.x, x0 + 20);
  EXPECT_DOUBLE_EQ(box.p2.y, y0 - 20);
  box = formengine::pdf_bar_box(0x400, 0, formengine::kBarLibrarySizes | formengine::kBarQuietZones, x0, y0, 30, 30,
                                {x0 - 2, y0 - 32}, {x0 + 24, y0 + 2});
  EXPECT_DOUBLE_EQ(box.p2.x, x0 + 26 - 4);
  EXPECT_DOUBLE_EQ(box.p2.y, y0 - 34 + 4);
  // A linear symbol the library sizes, turned: its length is the query's.
  box = formengine::pdf_bar_box(0x80, 1, formengine::kBarLibrarySizes, x0, y0, 30, 10, {x0, y0 - 55}, {x0 + 30, y0});
  EXPECT_DOUBLE_EQ(box.p2.x, x0 + 30);
  EXPECT_DOUBLE_EQ(box.p2.y, y0 - 55);
}

TEST_F(PdfBarcodes, CustomerCodeBarsAsLibzintEncodesThem) {
  open_at_corner();
  const std::string data = "1540011-2-3A1";
  ASSERT_EQ(draw(command(209, data, 30000, 2000)), 0) << std::hex << code();
  // Direction 1 turns it by 90 degrees: nine points across, its length down.
  ASSERT_EQ(draw(command(209, data, 2000, 30000, [](uint8_t* h) { h[2] = 1; }), 7200, 30000), 0)
      << std::hex << code();
  finish();
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  symbol->symbology = BARCODE_JAPANPOST;
  ASSERT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<int>(data.size())), ZINT_ERROR);
  ASSERT_EQ(symbol->rows, 3);
  // The drawn box from the query: the field's top left, nine points high,
  // a column of libzint's a point and a half wide.
  const auto bars = recorded("bcde");
  ASSERT_EQ(bars.size(), 2u);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_EQ(std::sscanf(bars[1].substr(bars[1].find("from=")).c_str(), "from=%lf,%lf to=%lf,%lf", &x1, &y1, &x2, &y2), 4);
  EXPECT_NEAR(x2 - x1, 9, 0.01);
  EXPECT_NEAR(y1 - y2, symbol->width * 1.5, 0.01);
  EXPECT_NE(bars[1].find(" rotation=90 "), std::string::npos) << bars[1];
  ASSERT_EQ(std::sscanf(bars[0].substr(bars[0].find("from=")).c_str(), "from=%lf,%lf to=%lf,%lf", &x1, &y1, &x2, &y2), 4);
  EXPECT_NEAR(y1 - y2, 9, 0.01);
  // Each column's three rows sampled in the middle of their cells.
  const std::string png = page_png(1);
  const std::string pgm = png + ".pgm";
  run("pdftoppm -r 600 -gray -singlefile '" + output() + "' '" + png + "'");
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  in.get();
  std::string pixels(static_cast<size_t>(width) * height, '\0');
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  const double page_height = 841.89;
  const double column = (x2 - x1) / symbol->width;
  std::string drawn, encoded;
  for (int c = 0; c < symbol->width; ++c) {
    for (int row = 0; row < 3; ++row) {
      const double x = x1 + (c + 0.5) * column, y = page_height - y1 + (row + 0.5) * (y1 - y2) / 3;
      const int px = static_cast<int>(x * 600 / 72), py = static_cast<int>(y * 600 / 72);
      drawn.push_back(static_cast<uint8_t>(pixels[static_cast<size_t>(py) * width + px]) < 128 ? '1' : '0');
      encoded.push_back(((symbol->encoded_data[row][c >> 3] >> (c & 7)) & 1) != 0 ? '1' : '0');
    }
  }
  EXPECT_EQ(drawn, encoded);
}

}  // namespace pdf_barcode_test
