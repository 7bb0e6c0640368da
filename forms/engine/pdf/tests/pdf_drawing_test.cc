// Ruled lines, boxes and link areas drawn through the stream routing on
// the PDF device: the line and fill attributes the library gets, the
// recorded calls, pages rendered without antialiasing by pdftoppm and
// measured, link annotations read with qpdf --json, and the failures.
#include <cstring>
#include <fstream>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"
#include "forms/engine/pdf/tests/raster.h"

namespace {

using namespace engine_testing;
using formengine::PdfBoxRequest;
using formengine::PdfLineRequest;
using formengine::Meta2PdfFillAttr;
using formengine::Meta2PdfLineAttr;
using formengine::result_code;

class PdfDrawing : public PdfSession {
 protected:
  void SetUp() override {
    PdfSession::SetUp();
    env();
    open_at_corner();
  }
  ZqErrCtx* ctx() { return &block(handle_)->own_context; }
  uint32_t code() const { return block(handle_)->own_context.primary.code; }
  formengine::StreamOutput& output_caps() const { return ditbl()->prinf->stream_output; }
  int32_t engine(formengine::DeviceRoutine routine, const void* record, uint32_t length, const char* name = nullptr) {
    formengine::DeviceArgs args;
    args.data = record;
    args.length = length;
    args.name = name;
    return formengine::device_family(ditbl()).run(ctx(), ditbl(), device(), routine, args);
  }
  int32_t line(const PdfLineRequest& request) { return engine(formengine::DeviceRoutine::zqfvd_stmksn, &request, sizeof request); }
  int32_t box(const PdfBoxRequest& request) { return engine(formengine::DeviceRoutine::zqfvd_stmbox, &request, sizeof request); }
  int32_t link(const formengine::PdfLinkArea& area, const char* uri) {
    return engine(formengine::DeviceRoutine::zqfchrspl_linktext, &area, sizeof area, uri);
  }
  void finish() {
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    ASSERT_EQ(close_pdf(), 0) << status();
    ASSERT_NE(qpdf_check(output()).find("No syntax or stream encoding errors"), std::string::npos);
  }
  Raster render() const {
    Raster raster = render_page(output(), dir_.file("page"));
    EXPECT_GT(raster.width, 0);
    return raster;
  }
};

PdfLineRequest solid(int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  PdfLineRequest request{};
  request.style.kind = 1;
  request.style.end_style = 2;
  request.style.width = width;
  request.x1 = x1;
  request.y1 = y1;
  request.x2 = x2;
  request.y2 = y2;
  return request;
}

PdfBoxRequest square_box(uint16_t border_kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  PdfBoxRequest request{};
  request.border = solid(100, 0, 0, 0, 0).style;
  request.border_kind = border_kind;
  request.x1 = x1;
  request.y1 = y1;
  request.x2 = x2;
  request.y2 = y2;
  return request;
}

TEST_F(PdfDrawing, DashPatternsAndCapCorrection) {
  struct Case {
    uint8_t kind, end_style, count;
    int32_t width;
    std::vector<double> dashes;
  } cases[] = {
      {2, 2, 0, 50, {2, 2}},                   // width below one point: units of 1
      {2, 0, 0, 50, {1.5, 2.5}},               // round ends
      {2, 1, 0, 50, {1.5, 2.5}},               // square ends
      {3, 2, 0, 200, {12, 4, 4, 4}},
      {4, 2, 0, 100, {6, 2}},
      {5, 2, 0, 100, {8, 3}},
      {6, 2, 0, 100, {8, 3, 3, 3}},
      {7, 2, 0, 100, {8, 3, 3, 3, 3, 3}},
      {1, 0, 0, 100, {}},
      {9, 0, 0, 100, {}},
      {8, 2, 1, 100, {1, 2}},                  // fewer than three user lengths: two
      {8, 2, 3, 100, {1, 2, 3, 4}},
      {8, 2, 9, 100, {1, 2, 3, 4, 5, 6}},
      {8, 0, 2, 150, {0.001, 3.5}},            // a dash not longer than the width
  };
  for (const Case& c : cases) {
    formengine::PdfLineStyle request = solid(c.width, 0, 0, 0, 0).style;
    request.kind = c.kind;
    request.end_style = c.end_style;
    request.dash_count = c.count;
    for (int i = 0; i < 6; ++i) request.dashes[i] = 100 * (i + 1);
    double lengths[6] = {};
    const Meta2PdfLineAttr attr = formengine::zqpdf_lineattr(ditbl(), request, lengths);
    ASSERT_EQ(attr.dash_count, static_cast<int>(c.dashes.size())) << int(c.kind);
    for (size_t i = 0; i < c.dashes.size(); ++i)
      EXPECT_DOUBLE_EQ(attr.dashes[i], c.dashes[i]) << int(c.kind) << " " << i;
    EXPECT_EQ(attr.cap, c.end_style == 0 ? 1 : c.end_style == 1 ? 2 : 0);
    EXPECT_EQ(attr.join, c.end_style == 0 ? 1 : 0);
  }
}

TEST_F(PdfDrawing, DoubleAndTripleLinesByCapability) {
  formengine::PdfLineStyle request = solid(100, 0, 0, 0, 0).style;
  double lengths[6];
  for (const auto& [kind, bit, style] : {std::tuple{9, 0x0008, 1}, std::tuple{10, 0x0080, 2}}) {
    request.kind = static_cast<uint8_t>(kind);
    output_caps().caps1 &= static_cast<uint16_t>(~bit);
    EXPECT_EQ(formengine::zqpdf_lineattr(ditbl(), request, lengths).style, 0);
    output_caps().caps1 |= static_cast<uint16_t>(bit);
    EXPECT_EQ(formengine::zqpdf_lineattr(ditbl(), request, lengths).style, style);
  }
}

TEST_F(PdfDrawing, FillsByPatternAndDensity) {
  struct Case {
    uint8_t pattern, density, switch_on;
    int32_t expected;
  } cases[] = {
      {0, 0, 0, -1},  {10, 0, 0, 0},  {3, 0, 0, 3},   {255, 0, 1, -1}, {255, 50, 1, 8}, {255, 89, 1, 0},
      {255, 88, 1, 9}, {255, 1, 1, 1}, {255, 8, 1, 1}, {255, 9, 1, 2},  {255, 11, 1, 2}, {255, 12, 1, 3},
      {255, 23, 1, 4}, {255, 24, 1, 5}, {255, 34, 1, 6}, {255, 44, 1, 7}, {255, 63, 1, 8}, {255, 64, 1, 9},
      {255, 50, 0, 0},
  };
  for (const Case& c : cases) {
    ditbl()->pdf.density_patterns = c.switch_on;
    EXPECT_EQ(formengine::zqpdf_fillattr(ditbl(), c.pattern, c.density, 0).pattern, c.expected)
        << int(c.pattern) << "/" << int(c.density) << "/" << int(c.switch_on);
  }
  // Black at 50 percent without the switch: a mid grey.
  ditbl()->pdf.density_patterns = 0;
  std::memset(ditbl()->session->colour_table + 4 * 5, 0, 4);
  const Meta2PdfFillAttr grey = formengine::zqpdf_fillattr(ditbl(), 255, 50, 5);
  for (double c : grey.colour) EXPECT_DOUBLE_EQ(c, 0.5);
  // An index past the session's 176 colours is black, read from nowhere.
  for (double c : formengine::zqpdf_fillattr(ditbl(), 10, 0, 200).colour) EXPECT_DOUBLE_EQ(c, 0);
}

// Form positions are hundredths of a point from the top left; the A4
// page is 841.88 points high.
TEST_F(PdfDrawing, LinesAndBordersMeasuredOnThePage) {
  // A solid 2-point rule across at 100 points down, from 72 to 288 points.
  ASSERT_EQ(line(solid(200, 7200, 10000, 28800, 10000)), 0) << status();
  // A dashed 1-point rule of kind 2 with butt ends: dashes of 2 and 2.
  PdfLineRequest dashed = solid(100, 7200, 20000, 28800, 20000);
  dashed.style.kind = 2;
  ASSERT_EQ(line(dashed), 0);
  // Kind 12: bottom and top only; kind 9: top and right as one polyline.
  ASSERT_EQ(box(square_box(12, 7200, 30000, 21600, 36000)), 0);
  ASSERT_EQ(box(square_box(9, 7200, 40000, 21600, 46000)), 0);
  ASSERT_EQ(box(square_box(2, 7200, 50000, 21600, 56000)), 0);   // draws nothing
  ASSERT_EQ(recorded("lnes").size(), 5u);
  EXPECT_EQ(recorded("lnes")[0],
            "lnes cap=0 join=0 style=0 width=2 dashes=none colour=0,0,0 points=72,741.88,288,741.88");
  EXPECT_NE(recorded("lnes")[1].find("dashes=2,2 "), std::string::npos);
  EXPECT_NE(recorded("lnes")[4].find("points=72,441.88,216,441.88,216,381.88"), std::string::npos);
  finish();
  const Raster page = render();
  ASSERT_GT(page.width, 0);
  // The 2-point rule is 2 points thick.
  EXPECT_NEAR(page.dark_in_column(px(150), px(95), px(105)), px(2), 1);
  // Dashes: half of the dashed rule is ink, in runs of 2 points.
  const int y = px(200);
  const int ink = page.dark_in_row(y, px(80), px(280));
  EXPECT_NEAR(ink, px(100), px(2));
  int run_length = 0;
  int x = px(100);
  while (page.at(x, y) < 128) ++x;
  while (page.at(x, y) >= 128) ++x;
  while (page.at(x + run_length, y) < 128) ++run_length;
  EXPECT_NEAR(run_length, px(2), 1);
  // Kind 12: the top and bottom sides, no left or right side.
  EXPECT_GT(page.dark_in_row(px(300), px(80), px(210)), px(120));
  EXPECT_GT(page.dark_in_row(px(360), px(80), px(210)), px(120));
  EXPECT_EQ(page.dark_in_column(px(72), px(310), px(350)), 0);
  EXPECT_EQ(page.dark_in_column(px(216), px(310), px(350)), 0);
  // Kind 9: top and right, not bottom or left.
  EXPECT_GT(page.dark_in_row(px(400), px(80), px(210)), px(120));
  EXPECT_GT(page.dark_in_column(px(216), px(410), px(450)), px(35));
  EXPECT_EQ(page.dark_in_row(px(460), px(80), px(210)), 0);
  EXPECT_EQ(page.dark_in_column(px(72), px(410), px(450)), 0);
  // Kind 2 left its area white.
  EXPECT_EQ(page.dark_in_row(px(500), px(60), px(230)), 0);
}

TEST_F(PdfDrawing, RoundedCornersOnlyWithTheNewerLibrary) {
  PdfBoxRequest rounded = square_box(1, 7200, 10000, 21600, 20000);
  for (int32_t& r : rounded.radii) r = 1000;
  output_caps().caps1 |= 0x0200;
  ASSERT_EQ(box(rounded), 0) << status();
  ASSERT_EQ(recorded("path").size(), 1u);
  // One move, four arcs of three curve points, three lines between, one close.
  const std::string path = recorded("path")[0];
  EXPECT_NE(path.find("elements=0:72,731.88;2:"), std::string::npos) << path;
  size_t curves = 0;
  for (size_t at = path.find(";2:"); at != std::string::npos; at = path.find(";2:", at + 1)) ++curves;
  EXPECT_EQ(curves, 12u);
  EXPECT_EQ(path.substr(path.size() - 6), ";3:0,0") << path;
  // Below version 5020 the same box is square.
  output_caps().caps1 &= static_cast<uint16_t>(~0x0200);
  ASSERT_EQ(box(rounded), 0);
  EXPECT_EQ(recorded("path").size(), 1u);
  ASSERT_EQ(recorded("rect").size(), 1u);
  EXPECT_NE(recorded("rect")[0].find("from=72,741.88 to=216,641.88"), std::string::npos);
  // A partial rounded border leaves the other sides out.
  output_caps().caps1 |= 0x0200;
  rounded.border_kind = 7;   // left and top: one arc at the top left
  ASSERT_EQ(box(rounded), 0);
  ASSERT_EQ(recorded("path").size(), 2u);
  EXPECT_NE(recorded("path")[1].find("elements=0:72,641.88;1:72,731.88;2:"), std::string::npos) << recorded("path")[1];
  EXPECT_NE(recorded("path")[1].find(";1:216,741.88"), std::string::npos);
  finish();
}

TEST_F(PdfDrawing, FillsDrawnAsGreyAndNothing) {
  PdfBoxRequest fill = square_box(1, 7200, 10000, 21600, 20000);
  fill.border.kind = 0;
  fill.fill_pattern = 255;
  fill.fill_density = 239;   // the density code of 50 percent
  const uint8_t black = 5;
  std::memset(ditbl()->session->colour_table + 4 * black, 0, 4);
  fill.fill_colour = black;
  ASSERT_EQ(box(fill), 0) << status();
  fill.fill_density = 0;
  fill.y1 += 20000;
  fill.y2 += 20000;
  ASSERT_EQ(box(fill), 0);
  // A hatch pattern: some of its area inked, not all.
  fill.fill_pattern = 1;
  fill.y1 += 20000;
  fill.y2 += 20000;
  ASSERT_EQ(box(fill), 0);
  ASSERT_EQ(recorded("rect").size(), 2u);
  EXPECT_EQ(recorded("rect")[0], "rect line=none fill=0 colour=0.5,0.5,0.5 from=72,741.88 to=216,641.88");
  EXPECT_NE(recorded("rect")[1].find("fill=1 "), std::string::npos);
  finish();
  const Raster page = render();
  ASSERT_GT(page.width, 0);
  EXPECT_NEAR(page.at(px(144), px(150)), 128, 2);
  const int hatched = page.dark_in_column(px(144), px(510), px(590));
  EXPECT_GT(hatched, 0);
  EXPECT_LT(hatched, px(80) / 2);
}

TEST_F(PdfDrawing, LinkAnnotations) {
  ASSERT_EQ(link({1000, 2000, 5000, 3000}, "https://example.org/a?b='c'"), 0) << status();
  ASSERT_EQ(recorded("link").size(), 1u);
  EXPECT_EQ(recorded("link")[0], "link from=10,811.88 to=50,821.88 uri=https://example.org/a?b='c'");
  const std::string long_uri = "https://example.org/" + std::string(280, 'x');
  ASSERT_EQ(link({1000, 5000, 5000, 6000}, long_uri.c_str()), 0);
  // Libraries before the link entry's version make none.
  output_caps().caps1_option &= static_cast<uint8_t>(~0x80);
  ASSERT_EQ(link({1000, 8000, 5000, 9000}, "https://example.org/none"), 0);
  EXPECT_EQ(recorded("link").size(), 2u);
  finish();
  // Links are added to the written file: the text writer keeps the pages.
  EXPECT_EQ(pdfinfo(output()).find("cairo"), std::string::npos) << pdfinfo(output());
  const std::string json = run("qpdf --json=1 --json-key=objects '" + output() + "'");
  EXPECT_NE(json.find("https://example.org/a?b='c'"), std::string::npos) << json;
  EXPECT_NE(json.find(long_uri), std::string::npos);
  EXPECT_EQ(json.find("https://example.org/none"), std::string::npos);
  EXPECT_NE(json.find("\"/Rect\": [\n        10,\n        811.88,\n        50,\n        821.88\n      ]"),
            std::string::npos)
      << json;
}

TEST_F(PdfDrawing, FailuresNameTheEntryAndTheRoutine) {
  // A library refusal: a user dash of 0 length.
  PdfLineRequest refused = solid(100, 0, 0, 100, 0);
  refused.style.kind = 8;
  refused.style.dash_count = 2;
  EXPECT_EQ(line(refused), -1);
  EXPECT_EQ(code(), result_code("9M", 0x4EF0));
  PdfBoxRequest sides = square_box(13, 0, 0, 100, 100);
  sides.border = refused.style;
  Zqccm_ErrInit(ctx());
  EXPECT_EQ(box(sides), -1);
  EXPECT_EQ(code(), result_code("9M", 0x4EF0));
  // Entries the library lacks.
  struct Case {
    formengine::PdfEntry entry;
    uint16_t border_kind;
    bool rounded;
    uint32_t expected;
  } cases[] = {
      {formengine::kPdfLnes, 3, false, result_code("9H", 0x0EF0)},
      {formengine::kPdfRect, 1, false, result_code("9H", 0x0EF1)},
      {formengine::kPdfPath, 1, true, result_code("9H", 0x0EF1)},
      {formengine::kPdfArctocurve, 1, true, result_code("9H", 0x0EF1)},
  };
  output_caps().caps1 |= 0x0200;
  for (const Case& c : cases) {
    void* saved = device()->entries[c.entry];
    device()->entries[c.entry] = nullptr;
    PdfBoxRequest request = square_box(c.border_kind, 0, 0, 1000, 1000);
    if (c.rounded) request.radii[0] = 100;
    Zqccm_ErrInit(ctx());
    EXPECT_EQ(box(request), -1);
    EXPECT_EQ(code(), c.expected) << formengine::kPdfEntryNames[c.entry];
    device()->entries[c.entry] = saved;
  }
  // A link area turned inside out is refused.
  Zqccm_ErrInit(ctx());
  EXPECT_EQ(link({5000, 2000, 1000, 3000}, "https://example.org/"), -1);
  EXPECT_EQ(code(), result_code("9M", 0x4EF2));
  // A library without the link entry: no link, no error.
  device()->entries[formengine::kPdfLink] = nullptr;
  EXPECT_EQ(link({0, 0, 100, 100}, "https://example.org/"), 0);
  finish();
}

// The command stream's line and box records reach the device in page
// coordinates, from the device's origin.
TEST_F(PdfDrawing, CommandStreamRecords) {
  const auto hex_of = [](const void* data, size_t size) {
    std::string out;
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
      std::snprintf(digits, sizeof digits, "%02x", static_cast<const uint8_t*>(data)[i]);
      out += digits;
    }
    return out;
  };
  PdfLineRequest rule = solid(50, 1000, 2000, 5000, 2000);
  rule.style.kind = 2;
  rule.style.end_style = 0;
  PdfBoxRequest frame = square_box(12, 1000, 3000, 5000, 4000);
  std::ofstream(dir_.file("records.txt")) << "34 " << hex_of(&rule, sizeof rule) << "\n35 "
                                          << hex_of(&frame, sizeof frame) << "\n";
  run("python3 " STREAM_ENCODER " '" + dir_.file("records.txt") + "' '" + dir_.file("records.bin") + "'");
  const std::string bytes = testing_support::read_file(dir_.file("records.bin"));
  ASSERT_FALSE(bytes.empty());
  ditbl()->device.line_flag = 1;
  ASSERT_EQ(zqfwr000_write(ctx(), ditbl(), &block(handle_)->work, bytes.data(),
                                       static_cast<uint32_t>(bytes.size())),
            0)
      << status();
  const std::vector<std::string> lines = recorded("lnes");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "lnes cap=1 join=1 style=0 width=0.5 dashes=1.5,2.5 colour=0,0,0 points=10,821.88,50,821.88");
  EXPECT_NE(lines[1].find("points=10,811.88,50,811.88"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("points=10,801.88,50,801.88"), std::string::npos) << lines[2];
  finish();
  // Round-ended dashes of 1.5 points and gaps of 2.5: runs of ink 2
  // points long (the caps add a quarter point each side), 2 apart.
  const Raster page = render();
  ASSERT_GT(page.width, 0);
  const int y = px(20);
  int x = px(15);
  while (page.at(x, y) < 128) ++x;
  while (page.at(x, y) >= 128) ++x;
  int ink = 0;
  while (page.at(x + ink, y) < 128) ++ink;
  int gap = 0;
  while (page.at(x + ink + gap, y) >= 128) ++gap;
  EXPECT_NEAR(ink, px(2), 2);
  EXPECT_NEAR(gap, px(2), 2);
}

}  // namespace
