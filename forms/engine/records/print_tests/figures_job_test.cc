// Lines, boxes and bar code fields of a form file through a printapi job
// into a PDF: the page rendered without antialiasing and measured, the
// bar codes read back by zbar and ZXing.
#include "forms/engine/pdf/tests/barcode_readers.h"
#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace {

using engine_testing::px;
using engine_testing::Raster;
using form_model_testing::FileFigure;

// The page's origin: positions in 1/7200 inch from a 5 mm margin.
constexpr int32_t kMargin = 1417;
int at_px(int32_t units) { return px((units + kMargin) / 100.0); }

constexpr int32_t kLine = 1200, kColumn = 720;
constexpr uint16_t kGroupStart = 12;

class FiguresJob : public print_testing::PrintJob {
 protected:
  void SetUp() override {
    PrintJob::SetUp();
    form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
    // Structured texts: type, flags, height and width (lines, columns),
    // byte 6, rotation, the value at 8, the type's bytes from 10.
    // Each takes the 12 bytes of its structured text from the record.
    f.field({.name = "QR", .type = 0x2E, .line = 1, .column = 10, .width = 13, .length = 12,
             .text = {216, 0, 0, 12, 0, 13, 0, 0, 0, 0, 15, 0}})
        .field({.name = "C128", .type = 0x2E, .line = 10, .column = 30, .width = 17, .length = 12,
                .record_offset = 12, .text = {198, 0, 0, 6, 0, 17, 0, 0, 0, 0, 0, 0}});
    f.group({.name = "BOXED", .record = true, .start = kGroupStart, .height = 14, .fields = {0, 1},
             .first_figure = 2, .figure_count = 1});
    // A solid line of the first form (width 2: 0.6 point) on line 2 from
    // column 10 to 50; a box of 40 twips from (10, 4) to (40, 8); the
    // group's box of 20 twips from (50, 0) to (70, 3) below its top; a
    // box filled solid (fill code 0xF0) from (50, 4) to (60, 8).
    f.figure({.length = 16, .type = 0x00, .coordinates = {2, 10, 2, 50}, .width = 2})
        .figure({.length = 16, .type = 0x10, .coordinates = {10, 4, 40, 8}, .width = 40})
        .figure({.length = 16, .flags = 0x04, .type = 0x10, .coordinates = {50, 0, 70, 3}, .width = 20})
        .figure({.length = 16, .type = 0x10, .coordinates = {50, 4, 60, 8}, .width = 20, .fill = 0xF0});
    ASSERT_GE(f.write(dir_.file("forms/FIGURES.pmd")), 0);
  }
  // A job writing the group with `qr` and `code128` as its data.
  void print(const std::string& out, const std::string& qr, const std::string& code128) {
    const intptr_t job = ZelpOpen(&open_, &ctl_, info(out).c_str(), nullptr);
    ASSERT_NE(job, -1) << status();
    std::string data = qr;
    data.resize(12, ' ');
    data += code128;
    data.resize(24, ' ');
    ASSERT_EQ(write(job, "  ", "BOXED", "    ", data, "FIGURES"), 0) << status();
    ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  }
};

// The bottom of 0-based line `line` less one, as form points are placed.
int32_t line_bottom(int32_t line) { return (line + 1) * kLine - 1; }

TEST_F(FiguresJob, LinesAndBoxesMeasured) {
  print("figures.pdf", "QR-DATA-0123", "CODE128-ABCD");
  const Raster r = engine_testing::render_page(dir_.file("figures.pdf"), dir_.file("figures"));
  ASSERT_GT(r.width, 0);
  // The line: 0.6 point thick (5 pixels) across its columns, nothing
  // before its start or past its end.
  const int line_y = at_px(line_bottom(2));
  const int mid_x = at_px(30 * kColumn);
  EXPECT_NEAR(r.dark_in_column(mid_x, line_y - 30, line_y + 30), px(0.6), 1);
  // Its square ends reach half the width past both points.
  EXPECT_NEAR(r.dark_in_row(r.first_dark_in_column(mid_x, line_y - 30, line_y + 30) + 2, 0, r.width),
              at_px(50 * kColumn) - at_px(10 * kColumn) + px(0.6), 1);
  // The free box: its four sides 2 points thick (17 pixels) at its
  // corners, its inside left white.
  struct Side { const char* name; int x, y_from, y_to; int expected; };
  const int top = at_px(line_bottom(4)), bottom = at_px(line_bottom(8));
  const int left = at_px(10 * kColumn), right = at_px(40 * kColumn);
  EXPECT_NEAR(r.dark_in_column((left + right) / 2, top - 40, bottom + 40), 2 * px(2), 2);
  EXPECT_NEAR(r.dark_in_row((top + bottom) / 2, left - 40, right + 40), 2 * px(2), 2);
  EXPECT_NEAR(r.first_dark_in_column((left + right) / 2, top - 40, bottom), top - px(1), 2);
  EXPECT_EQ(r.at((left + right) / 2, (top + bottom) / 2), 255);
  // The filled box: dark all through.
  const int fleft = at_px(50 * kColumn), fright = at_px(60 * kColumn);
  EXPECT_NEAR(r.dark_in_row((top + bottom) / 2, fleft - 40, fright + 40), fright - fleft + px(1), 2);
  // The group's box: 1 point sides, its lines counted from the group's top.
  const int32_t group_top = kGroupStart * kLine;
  const int gtop = at_px(group_top + line_bottom(0)), gbottom = at_px(group_top + line_bottom(3));
  const int gleft = at_px(50 * kColumn), gright = at_px(70 * kColumn);
  EXPECT_NEAR(r.dark_in_column((gleft + gright) / 2, gtop - 40, gbottom + 40), 2 * px(1), 2);
  EXPECT_NEAR(r.first_dark_in_column((gleft + gright) / 2, gtop - 40, gbottom), gtop - px(0.5), 2);
  EXPECT_NEAR(r.dark_in_row((gtop + gbottom) / 2, gleft - 40, gright + 40), 2 * px(1), 2);
}

TEST_F(FiguresJob, BarCodeFieldsDecoded) {
  print("codes.pdf", "QR-DATA-0123", "CODE128-ABCD");
  const std::string png = engine_testing::rendered_page(dir_.file("codes.pdf"));
  EXPECT_EQ(engine_testing::zxing_read(png, "QRCode"), "QRCode:QR-DATA-0123");
  // Type byte 126 asks for 15 % error correction: level M.
  EXPECT_NE(run("ZXingReader -format QRCode '" + png + "'").find("EC Level:   M"), std::string::npos);
  EXPECT_EQ(engine_testing::zbar_read(png, "-Sdisable -Scode128.enable"), "CODE-128:CODE128-ABCD");
  // The Code 128 field is 6 lines high and 17 columns wide: its bars stand
  // no taller than the 6 lines (72 points), never as tall as its width.
  const Raster r = engine_testing::render_page(dir_.file("codes.pdf"), dir_.file("codes"));
  const int32_t group_top = kGroupStart * kLine;
  int tallest = 0;
  for (int x = at_px(30 * kColumn); x < at_px(47 * kColumn); ++x)
    tallest = std::max(tallest, r.dark_in_column(x, at_px(group_top + 5 * kLine), at_px(group_top + 30 * kLine)));
  EXPECT_GT(tallest, px(36));
  EXPECT_LE(tallest, px(72) + 2);
}

}  // namespace
