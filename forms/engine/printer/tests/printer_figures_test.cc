// Ruled lines, boxes and shading of the Windows printer device on a 600 dpi
// image, and the same page on a 600 dpi printer context rasterised by
// pdftoppm without antialiasing: line widths in pixels, the sides of box
// patterns, rounded boxes through the overlay drawing library, and the
// shading brushes pixel by pixel.
#include <fstream>
#include <string>

#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

using formengine::BoxItem;
using formengine::LineItem;

constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr int32_t kInch = 7200;

// Rows of the 11 shading patterns, top to bottom; a clear bit is ink.
constexpr uint8_t kPatterns[11][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF},
    {0x77, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF}, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},
    {0x77, 0xFF, 0xEE, 0xFF, 0xDD, 0xFF, 0xBB, 0xFF}, {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

LineItem line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint8_t kind = 1, uint8_t end = 2) {
  LineItem l{};
  l.style.kind = kind;
  l.style.width = width;
  l.style.end_style = end;
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  return l;
}

BoxItem box(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t sides, uint8_t kind = 1) {
  BoxItem b{};
  b.line.kind = kind;
  b.line.width = 57;
  b.line.end_style = 2;
  b.sides = sides;
  b.left = left;
  b.top = top;
  b.right = right;
  b.bottom = bottom;
  return b;
}

class PrinterFigures : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    use_image(1200, 1200);
    ASSERT_EQ(formengine::make_brushes(&ctx_, &dev_), 0);
    ditbl_->prinf->printer.raster_caps |= formengine::kRasterBlockTransfer;
  }
  void TearDown() override {
    formengine::unload_overlay_library(&dev_);
    formengine::delete_brushes(&dev_);
    DrawingDeviceTest::TearDown();
  }
  uint32_t pixel(int32_t x, int32_t y) const { return dc_->pixel({x, y}) & 0xFFFFFF; }
  // The ink rows of column x between y0 and y1.
  int ink_rows(int32_t x, int32_t y0, int32_t y1) const {
    int n = 0;
    for (int32_t y = y0; y < y1; ++y) n += pixel(x, y) != kPaper;
    return n;
  }
  int ink_columns(int32_t y, int32_t x0, int32_t x1) const {
    int n = 0;
    for (int32_t x = x0; x < x1; ++x) n += pixel(x, y) != kPaper;
    return n;
  }
  std::string status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  // One page of lines (solid and dash-dot), a box of sides pattern 9 and a
  // rounded box, drawn on the draw context. (The drawing layer's pattern
  // brushes are not compared here: on a PDF page poppler moves single
  // pixels of their tiles.)
  void draw_page() {
    LineItem thin = line(720, 720, 3600, 720, 57);
    ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &thin), 0);
    BoxItem nine = box(720, 1440, 2880, 2880, 9);
    ASSERT_EQ(zqfvd022_box(&ctx_, ditbl_, &dev_, &nine), 0);
    BoxItem round = box(3600, 1440, 6480, 4320, 1);
    round.radii[0] = round.radii[1] = round.radii[2] = round.radii[3] = 720;
    ASSERT_EQ(zqfvd022_box(&ctx_, ditbl_, &dev_, &round), 0) << status();
    LineItem dashed = line(720, 6000, 9000, 6000, 57, 3);
    ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &dashed), 0);
  }
};

TEST_F(PrinterFigures, LineWidthsAreOddPixelCounts) {
  struct Case {
    int32_t width;
    int rows;
  } cases[] = {{57, 5}, {48, 5}, {72, 7}, {12, 1}, {0, 1}, {30, 3}};  // 48: 4 pixels widened to 5
  int32_t y = 360;
  for (const Case& c : cases) {
    LineItem l = line(720, y, 3600, y, c.width);
    ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &l), 0);
    EXPECT_EQ(ink_rows(200, y / 12 - 10, y / 12 + 10), c.rows) << c.width;
    // Centred on the position.
    EXPECT_EQ(pixel(200, y / 12 - c.rows / 2), kInk) << c.width;
    EXPECT_EQ(pixel(200, y / 12 + c.rows / 2), kInk) << c.width;
    y += 720;
  }
  // A vertical line the same.
  LineItem v = line(9000, 720, 9000, 3600, 57);
  ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &v), 0);
  EXPECT_EQ(ink_columns(150, 740, 760), 5);
}

TEST_F(PrinterFigures, LineEndsRunOnByHalfTheWidthUnlessFlat) {
  struct Case {
    uint8_t end;
    int middle;   // ink columns of the middle row
    int outer;    // of the outermost row
  } cases[] = {{2, 240, 240}, {1, 244, 244}, {0, 244, 240}};
  int32_t y = 720;
  for (const Case& c : cases) {
    LineItem l = line(1200, y, 4080, y, 57, 1, c.end);  // pixels 100 to 340
    ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &l), 0);
    EXPECT_EQ(ink_columns(y / 12, 0, 1200), c.middle) << int(c.end);
    EXPECT_EQ(ink_columns(y / 12 + 2, 0, 1200), c.outer) << int(c.end);
    y += 1440;
  }
}

TEST_F(PrinterFigures, SidesPatternsDrawTheirSides) {
  struct Case {
    uint16_t pattern;
    bool top, right, bottom, left;
  } cases[] = {{9, true, true, false, false}, {1, true, true, true, true}, {3, true, true, false, true},
               {8, false, false, true, true}, {10, false, true, true, false}};
  for (const Case& c : cases) {
    use_image(1200, 1200);
    BoxItem b = box(1200, 1200, 6000, 6000, c.pattern);  // pixels 100 to 500
    ASSERT_EQ(zqfvd022_box(&ctx_, ditbl_, &dev_, &b), 0);
    EXPECT_EQ(pixel(300, 100) == kInk, c.top) << c.pattern;
    EXPECT_EQ(pixel(500, 300) == kInk, c.right) << c.pattern;
    EXPECT_EQ(pixel(300, 500) == kInk, c.bottom) << c.pattern;
    EXPECT_EQ(pixel(100, 300) == kInk, c.left) << c.pattern;
  }
}

TEST_F(PrinterFigures, RoundedAndStyledBoxesGoThroughTheOverlayLibrary) {
  BoxItem b = box(1200, 1200, 6000, 6000, 1);
  b.radii[0] = b.radii[1] = b.radii[2] = b.radii[3] = 1200;  // 100 pixels
  ASSERT_EQ(zqfvd022_box(&ctx_, ditbl_, &dev_, &b), 0) << status();
  EXPECT_NE(dev_.overlay_library, nullptr);
  EXPECT_EQ(pixel(100, 100), kPaper);  // the corner is cut
  EXPECT_EQ(pixel(300, 100), kInk);
  EXPECT_EQ(pixel(100, 300), kInk);
  // A slanted line and a long-dashed line too.
  LineItem slant = line(1200, 7200, 6000, 9600, 57);
  ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &slant), 0);
  EXPECT_EQ(pixel(100, 600), kInk);
  EXPECT_EQ(pixel(300, 700), kInk);
  LineItem dashed = line(1200, 12000, 12000, 12000, 57, 5);
  ASSERT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &dashed), 0);
  const int ink = ink_columns(1000, 100, 1000);
  EXPECT_GT(ink, 400);
  EXPECT_LT(ink, 890);
  // A shaded box with a solid outline and rounded corners: shading by the
  // device's brush inside the outline.
  use_image(1200, 1200);
  BoxItem shaded = box(1200, 1200, 6000, 6000, 1);
  shaded.radii[0] = 600;
  shaded.shading_kind = 10;
  ASSERT_EQ(zqfvd022_box(&ctx_, ditbl_, &dev_, &shaded), 0) << status();
  EXPECT_EQ(pixel(300, 300), kInk);
}

TEST_F(PrinterFigures, TheShadingBrushesBitForBit) {
  // Each brush over 64 x 64 pixels from a multiple of 8.
  for (int kind = 0; kind < 11; ++kind) {
    use_image(128, 128);
    uint32_t error = 0;
    ExApi_SelectObject(dc_, dev_.brushes[kind].brush, &error);
    ExApi_SetMapMode(dc_, 1, &error);
    ASSERT_EQ(ExApi_PatBlt(dc_, 16, 16, 64, 64, 0x00A000C9, &error), 1);
    int wrong = 0;
    for (int y = 16; y < 80; ++y)
      for (int x = 16; x < 80; ++x)
        wrong += (pixel(x, y) == kInk) != ((kPatterns[kind][y % 8] >> (7 - x % 8) & 1) == 0);
    EXPECT_EQ(wrong, 0) << "brush " << kind;
  }
  // Shading kinds 1 to 10 draw brushes 1 to 10 in the shading colour.
  for (uint8_t kind = 1; kind <= 10; ++kind) {
    use_image(128, 128);
    const ShadingRequest shade{kind, 2, 16 * 12, 16 * 12, 80 * 12, 80 * 12};
    ASSERT_EQ(zqfvd02A_ami(&ctx_, ditbl_, &dev_, &shade), 0);
    const uint32_t colour = formengine::session_colour(&dev_, 2);
    int wrong = 0;
    for (int y = 16; y < 80; ++y)
      for (int x = 16; x < 80; ++x) {
        const bool ink = (kPatterns[kind][y % 8] >> (7 - x % 8) & 1) == 0;
        const uint32_t p = dc_->pixel({x, y});
        wrong += ink ? ((p & 0xFF) != (colour & 0xFF) || (p >> 8 & 0xFF) != (colour >> 8 & 0xFF) ||
                        (p >> 16 & 0xFF) != (colour >> 16 & 0xFF))
                     : (p & 0xFFFFFF) != kPaper;
      }
    EXPECT_EQ(wrong, 0) << "kind " << int(kind);
  }
}

TEST_F(PrinterFigures, BadKindsAndACancelledPageFail) {
  LineItem bad = line(720, 720, 3600, 720, 57, 7);
  EXPECT_EQ(zqfvd02B_ksn(&ctx_, ditbl_, &dev_, &bad), -1);
  EXPECT_EQ(status(), "09");
  EXPECT_EQ(formengine::detail_of(ctx_.primary.code), 0x02B1);
  Zqccm_ErrInit(&ctx_);
  const ShadingRequest none{0, 0, 0, 0, 720, 720};
  EXPECT_EQ(zqfvd02A_ami(&ctx_, ditbl_, &dev_, &none), -1);
  EXPECT_EQ(status(), "09");
  // Nothing to draw is no error, and marks the page as holding media.
  Zqccm_ErrInit(&ctx_);
  LineItem nothing{};
  EXPECT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &nothing), 0);
  EXPECT_EQ(dev_.media_on_page, 1);
  // The page ended by a cancel: "92".
  ditbl_->flags |= formengine::kOptionAbortDialog;
  dev_.dev_flags |= formengine::kDevDocumentEnded;
  LineItem l = line(720, 720, 3600, 720, 57);
  EXPECT_EQ(zqfvd021_ksn(&ctx_, ditbl_, &dev_, &l), -1);
  EXPECT_EQ(status(), "92");
  EXPECT_EQ(formengine::detail_of(ctx_.primary.code), 0x12A1);
  BoxItem b = box(720, 720, 3600, 3600, 1);
  b.radii[0] = 100;
  EXPECT_EQ(zqfvd022_box(&ctx_, ditbl_, &dev_, &b), -1);
  EXPECT_EQ(formengine::detail_of(ctx_.primary.code), 0x12A2);
}

TEST_F(PrinterFigures, ThePrinterPageRasterisedIsTheImage) {
  if (testing_support::command_output("command -v pdftoppm").empty() ||
      testing_support::command_output("command -v compare").empty())
    GTEST_FAIL() << "pdftoppm (poppler-utils) and compare (imagemagick) are needed";
  use_image(1200, 1200);
  draw_page();
  const std::string image = dir_.file("image.png");
  ASSERT_TRUE(dc_->save_png(image));

  platform::gdi::PrinterPage page;
  page.sheet_width = page.printable_width = 1200;
  page.sheet_height = page.printable_height = 1200;
  page.dpi_x = page.dpi_y = 600;
  set_context(platform::gdi::DeviceContext::create_printer(page));
  ASSERT_TRUE(dc_->start_page());
  draw_page();
  ASSERT_TRUE(dc_->end_page());
  dc_->end_doc();
  const std::string pdf = dir_.file("page.pdf");
  std::ofstream(pdf, std::ios::binary) << dc_->document();
  testing_support::command_output("pdftoppm -r 600 -aa no -aaVector no -png -singlefile '" + pdf + "' '" +
                                  dir_.file("page") + "'");
  EXPECT_EQ(testing_support::command_output("compare -metric AE '" + image + "' '" + dir_.file("page.png") +
                                            "' null: 2>&1"),
            "0");
}

}  // namespace
}  // namespace engine_testing
