// Text runs of filled character control tables written into PDF pages:
// fonts chosen by role, name, kind and style, positions read back with
// pdftotext, embedded faces with pdffonts, the library's recorded
// arguments, long runs, and the code preparations by session code.
#include <cstring>
#include <filesystem>
#include <functional>

#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/pdf/pdf_chars.h"
#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/pdf/pdf_text.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"
#include "forms/engine/pdf/tests/raster.h"
#include "testing/scoped_env.h"

namespace {

using namespace engine_testing;
using formengine::CharCtlEntry;
using formengine::CharCtlTbl;
using formengine::PdfTextField;

// A character control table of Shift JIS characters (two bytes full
// width, one byte half width) placed at (x, y).
struct Table {
  Table(const std::string& sjis, int32_t x, int32_t y) {
    for (size_t i = 0; i < sjis.size(); ++i) {
      CharCtlEntry entry{};
      const auto byte = static_cast<uint8_t>(sjis[i]);
      const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
      entry.code[0] = lead ? byte : 0;
      entry.code[1] = lead ? static_cast<uint8_t>(sjis[++i]) : byte;
      entry.len = 2;
      entry.wide = lead ? 1 : 0;
      entry.glyph_w = lead ? 1050 : 525;   // the character size of the layout
      entries.push_back(entry);
    }
    table.entries = entries.data();
    table.char_count = table.run_count = static_cast<uint32_t>(entries.size());
    table.cur_x = x;
    table.cur_y = y;
  }
  std::vector<CharCtlEntry> entries;
  CharCtlTbl table{};
};

PdfTextField field(uint32_t size = 105) {
  PdfTextField f{};
  f.half.size = f.full.size = size;
  return f;
}

// "漢字" and "ABC" in Shift JIS.
const std::string kKanji = "\x8A\xBF\x8E\x9A";

class PdfText : public PdfSession {
 protected:
  void SetUp() override {
    env();
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  }
  int32_t write(Table& t, const PdfTextField& f, const char* half_name = "", const char* full_name = "") {
    return write_run(&t.table, &f, sizeof f, half_name, full_name);
  }
  void finish() {
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    ASSERT_EQ(close_pdf(), 0) << status();
    ASSERT_NE(qpdf_check(output()).find("No syntax or stream encoding errors"), std::string::npos);
  }
  // A filled box without a border, in palette colour `colour`.
  int32_t box(int32_t y1, int32_t y2, uint8_t colour) {
    formengine::PdfBoxRequest request{};
    request.fill_pattern = 10;
    request.fill_colour = colour;
    request.border_kind = 1;
    request.x1 = 5000;
    request.y1 = y1;
    request.x2 = 15000;
    request.y2 = y2;
    formengine::DeviceArgs args;
    args.data = &request;
    args.length = sizeof request;
    return formengine::device_family(ditbl()).run(&block(handle_)->own_context, ditbl(), device(), formengine::DeviceRoutine::zqfvd_stmbox,
                                                  args);
  }
  int32_t draw(formengine::DeviceRoutine routine, const void* request, uint32_t length) {
    formengine::DeviceArgs args;
    args.data = request;
    args.length = length;
    return formengine::device_family(ditbl()).run(&block(handle_)->own_context, ditbl(), device(), routine, args);
  }
  int32_t draw_box(const formengine::PdfBoxRequest& request) {
    return draw(formengine::DeviceRoutine::zqfvd_stmbox, &request, sizeof request);
  }
  static formengine::PdfLineStyle line_style(uint8_t kind, int32_t width, uint8_t end_style) {
    formengine::PdfLineStyle style{};
    style.kind = kind;
    style.width = width;
    style.end_style = end_style;
    return style;
  }
  static formengine::PdfBoxRequest bordered_box(int32_t y1, int32_t y2) {
    formengine::PdfBoxRequest request{};
    request.border = line_style(1, 100, 2);
    request.border_kind = 1;
    request.x1 = 5000;
    request.y1 = y1;
    request.x2 = 15000;
    request.y2 = y2;
    return request;
  }
  // Lines (solid, thick with round ends, dashed, a slant, of no length
  // with butt and square ends), boxes bordered and filled (a box is one or
  // the other), square and rounded, grey, of no height, and a rounded box
  // bordered on two sides, and a bar code.
  void draw_figures(uint8_t colour) {
    struct Line {
      uint8_t kind, end_style;
      int32_t width, x1, y1, x2, y2;
    };
    for (const Line& l : {Line{1, 2, 100, 3000, 3000, 50000, 3000}, Line{1, 0, 450, 3000, 4500, 50000, 4500},
                          Line{3, 2, 150, 3000, 6000, 50000, 6000}, Line{5, 1, 120, 3000, 20000, 40000, 52000},
                          Line{1, 2, 300, 52000, 9000, 52000, 9000}, Line{1, 1, 300, 54000, 9000, 54000, 9000}}) {
      formengine::PdfLineRequest line{};
      line.style = line_style(l.kind, l.width, l.end_style);
      line.style.colour = colour;
      line.x1 = l.x1, line.y1 = l.y1, line.x2 = l.x2, line.y2 = l.y2;
      ASSERT_EQ(draw(formengine::DeviceRoutine::zqfvd_stmksn, &line, sizeof line), 0) << status();
    }
    ASSERT_EQ(draw_box(bordered_box(24000, 28000)), 0) << status();
    formengine::PdfBoxRequest filled = bordered_box(25000, 27000);
    filled.border.kind = 0;
    filled.fill_pattern = 10;
    filled.fill_colour = colour;
    ASSERT_EQ(draw_box(filled), 0) << status();
    formengine::PdfBoxRequest flat = bordered_box(29000, 29000);
    flat.border.kind = 0;
    flat.fill_pattern = 10;
    ASSERT_EQ(draw_box(flat), 0) << status();
    formengine::PdfBoxRequest grey = bordered_box(30000, 33000);
    grey.border.kind = 0;
    grey.fill_pattern = 255;
    grey.fill_density = 239;
    ASSERT_EQ(draw_box(grey), 0) << status();
    ditbl()->prinf->stream_output.caps1 |= 0x0200;   // rounded corners
    formengine::PdfBoxRequest rounded = bordered_box(36000, 44000);
    for (int32_t& r : rounded.radii) r = 1500;
    ASSERT_EQ(draw_box(rounded), 0) << status();
    rounded.border.kind = 0;
    rounded.fill_pattern = 10;
    rounded.fill_colour = colour;
    rounded.x1 += 20000, rounded.x2 += 20000;
    ASSERT_EQ(draw_box(rounded), 0) << status();
    rounded = bordered_box(46000, 54000);
    for (int32_t& r : rounded.radii) r = 1500;
    rounded.border_kind = 7;   // left and top
    ASSERT_EQ(draw_box(rounded), 0) << status();
    // A Code 128 symbol of 200 by 50 points, its field's top left 1 inch
    // from the page's left and 8 inches down.
    const std::string data = "ABC123";
    std::vector<uint8_t> symbol(formengine::kBarHeadSize, 0);
    symbol[0] = 198;
    symbol[10] = static_cast<uint8_t>(data.size());
    const int32_t symbol_height = 5000, symbol_width = 20000;
    std::memcpy(&symbol[12], &symbol_height, 4);
    std::memcpy(&symbol[16], &symbol_width, 4);
    symbol.insert(symbol.end(), data.begin(), data.end());
    device()->stream.position[0] = 7200;
    block(handle_)->work.vertical_position = 57600;
    ASSERT_EQ(draw(formengine::DeviceRoutine::zqfwr_stmrbcd, symbol.data(), static_cast<uint32_t>(symbol.size())), 0)
        << status();    ASSERT_FALSE(recorded("bcde").empty());
    EXPECT_EQ(recorded("bcde").back().find(" rects=0"), std::string::npos) << recorded("bcde").back();
  }
  // Each of the `pages` pages of `direct` has the pixels of `cairo`'s.
  void expect_same_pixels(const std::string& direct, const std::string& cairo, int pages) {
    run("pdftoppm -r 72 -gray '" + direct + "' '" + dir_.file("direct") + "'");
    run("pdftoppm -r 72 -gray '" + cairo + "' '" + dir_.file("cairo") + "'");
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      const std::string suffix = "-" + std::to_string(page) + ".pgm";
      const std::string pixels = testing_support::read_file(dir_.file("direct" + suffix));
      EXPECT_GT(pixels.size(), 1000u);
      EXPECT_TRUE(pixels == testing_support::read_file(dir_.file("cairo" + suffix)));
    }
  }
  std::string field_of(const std::string& line, const std::string& name) const {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
  }
};

TEST_F(PdfText, RunsArePlacedAndEmbedTheirFaces) {
  Table mincho(kKanji + "AB", 7200, 7200);
  ASSERT_EQ(write(mincho, field()), 0) << status();
  PdfTextField gothic = field(210);
  gothic.half.font_kind = 3;
  gothic.full.font_kind = 1;
  Table second(kKanji, 7200, 14400);
  ASSERT_EQ(write(second, gothic), 0);
  Table ocr("AB12", 7200, 21600);
  ASSERT_EQ(write(ocr, field(), "OCRB"), 0);
  const auto moji = recorded("moji2");
  ASSERT_EQ(moji.size(), 4u);
  // Full width then half width, each at its own start; 10.5 points.
  EXPECT_EQ(field_of(moji[0], "x"), "72");
  EXPECT_EQ(field_of(moji[0], "mode"), "2");
  EXPECT_EQ(field_of(moji[0], "text"), "8ABF8E9A");
  EXPECT_EQ(field_of(moji[1], "x"), "93");
  EXPECT_EQ(field_of(moji[1], "text"), "00410042");
  EXPECT_EQ(field_of(moji[1], "size"), "10.5");
  EXPECT_EQ(field_of(moji[2], "size"), "21");
  EXPECT_EQ(field_of(moji[3], "number"), "10000");
  EXPECT_EQ(field_of(moji[3], "mode"), "5");
  EXPECT_EQ(field_of(moji[3], "text"), "41423132");
  finish();
  const std::string fonts = run("pdffonts '" + output() + "'");
  // OCRB is drawn with the stand-in's fixed-pitch face.
  for (const char* face : {"IPAMincho", "IPAGothic", "DejaVuSansMono"}) {
    SCOPED_TRACE(face);
    const size_t at = fonts.find(face);
    ASSERT_NE(at, std::string::npos) << fonts;
    const std::string line = fonts.substr(at, fonts.find('\n', at) - at);
    EXPECT_NE(line.find(" yes "), std::string::npos) << "embedded: " << line;
  }
  // pdftotext's boxes in points from the top: the run's x plus the page
  // origin of 14.17 points, within one unit (0.01 point).
  const std::string boxes = run("pdftotext -bbox '" + output() + "' -");
  // The baseline, from the top of the page: the recorded y turned down and
  // moved by the page origin, lies inside the word's box.
  struct Word {
    const char* text;
    double x;
    const std::string& call;
  };
  for (const Word& word : {Word{"漢字AB", 86.17, moji[0]}, Word{"漢字", 86.17, moji[2]}, Word{"AB12", 86.17, moji[3]}}) {
    SCOPED_TRACE(word.text);
    const size_t at = boxes.find(std::string(">") + word.text + "<");
    ASSERT_NE(at, std::string::npos) << boxes;
    const size_t tag = boxes.rfind("<word", at);
    auto value = [&](const char* name) { return std::stod(boxes.substr(boxes.find(name, tag) + std::strlen(name))); };
    EXPECT_NEAR(value("xMin=\""), word.x, 0.01);
    const double baseline = 841.88 - (std::stod(field_of(word.call, "y")) - 14.17);
    EXPECT_LT(value("yMin=\""), baseline);
    EXPECT_GT(value("yMax=\""), baseline);
    EXPECT_LT(value("yMax=\"") - baseline, 0.3 * std::stod(field_of(word.call, "size"))) << "the descent only";
  }
}

TEST_F(PdfText, VerticalFacesBoldAndItalic) {
  PdfTextField vertical = field();
  vertical.full.vertical = 1;
  vertical.full.emphasis = formengine::kEmphasisBold | formengine::kEmphasisItalic;
  Table kanji(kKanji, 7200, 7200);
  ASSERT_EQ(write(kanji, vertical), 0);
  // Turned once, horizontal, in double width.
  PdfTextField turned = field();
  turned.rotation = 1;
  turned.full.style = formengine::kStyleDoubleWidth;
  ASSERT_EQ(write(kanji, turned), 0);
  const auto moji = recorded("moji2");
  ASSERT_EQ(moji.size(), 2u);
  EXPECT_EQ(field_of(moji[0], "matrix"), "0,1,-1,0");
  EXPECT_EQ(field_of(moji[0], "font"), "11") << "@KRN明朝体 (face 2) bold italic";
  EXPECT_EQ(field_of(moji[0], "bold"), "1");
  EXPECT_EQ(field_of(moji[0], "italic"), "1");
  EXPECT_EQ(field_of(moji[1], "matrix"), "0,2,-1,0") << "(2, 0, 0, 1) turned by 90 degrees";
  finish();
}

// The command stream's emphasis (code 10) gives 1 for italic and 2 for
// bold: the entries of a face go regular, bold, italic, bold italic.
TEST_F(PdfText, EmphasisValuesChooseTheStyleEntry) {
  std::strcpy(device()->font_names[0], "");
  std::strcpy(device()->font_names[1], "");
  const auto chosen = [&](uint8_t emphasis) {
    PdfTextField f = field();
    f.full.emphasis = f.half.emphasis = emphasis;
    formengine::zqpdf_SelectFont(ditbl(), device(), f);
    return std::pair{device()->chosen[0], device()->chosen[1]};
  };
  const auto [half, full] = chosen(0);
  ASSERT_GE(half, 0);
  ASSERT_GE(full, 0);
  const struct { uint8_t emphasis; int32_t step; } cases[] = {{1, 2}, {2, 1}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.emphasis));
    EXPECT_EQ(chosen(c.emphasis), std::pair(half + c.step, full + c.step));
  }
}

TEST_F(PdfText, LongRunsGoOutInFurtherCalls) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += kKanji.substr(0, 2);
  Table run_table(text, 7200, 7200);
  ASSERT_EQ(write(run_table, field()), 0);
  const auto moji = recorded("moji2");
  ASSERT_EQ(moji.size(), 2u);
  EXPECT_EQ(field_of(moji[0], "text").size(), 2u * 4096);
  EXPECT_EQ(field_of(moji[1], "text").size(), 2u * (3000 - 2048) * 2);
  EXPECT_EQ(field_of(moji[1], "x"), "21576") << "72 + 2048 x 10.5 points";
  finish();
  EXPECT_NE(pdfinfo(output()).find("Pages:           1"), std::string::npos);
}

// A colour index past the session's 176 colours writes black, reading
// nothing past the table (the sanitizer build would stop on such a read).
TEST_F(PdfText, AColourPastTheTableIsBlack) {
  Table run_table(kKanji, 7200, 7200);
  PdfTextField f = field();
  f.colour = 255;
  ASSERT_EQ(write(run_table, f), 0) << status();
  ASSERT_EQ(recorded("moji2").size(), 1u);
  finish();
}

// Texts and drawings keep the order of their calls on the page: a white
// box covers the text written before it, and a text written after a box
// lies on it.
TEST_F(PdfText, DrawingsAndTextsKeepTheirOrder) {
  const uint8_t white = 6;
  std::memset(ditbl()->session->colour_table + 4 * white, 0xFF, 3);
  auto white_box = [&](int32_t y1, int32_t y2) { return box(y1, y2, white); };
  Table covered(kKanji, 7200, 7200);
  ASSERT_EQ(write(covered, field()), 0) << status();
  ASSERT_EQ(white_box(5000, 9000), 0) << status();
  ASSERT_EQ(white_box(12000, 16000), 0) << status();
  Table on_top(kKanji, 7200, 14400);
  ASSERT_EQ(write(on_top, field()), 0) << status();
  finish();
  const Raster page = render_page(output(), dir_.file("page"));
  ASSERT_GT(page.width, 0);
  auto dark = [&](double top) {
    int n = 0;
    for (int y = px(top); y < px(top + 40); ++y) n += page.dark_in_row(y, px(50), px(150));
    return n;
  };
  EXPECT_EQ(dark(60), 0) << "covered by the box drawn after it";
  EXPECT_GT(dark(130), 0) << "written on the box drawn before it";
}

// Pages of text, lines, boxes, paths and bar codes are written by the text
// writer, not by cairo; a run it does not take (a made bold, which cairo
// embeds as outlines of its own, or a turned run) on a later page hands
// the pages so far to cairo, which draws them again and writes the rest. Either way the document reads as the one cairo writes
// alone (COBPLAT_GDI_TEXT_WRITER=0): the same words in the same boxes, the
// same faces embedded as the same kinds of fonts, the same pixels on every
// page.
TEST_F(PdfText, TextPagesWrittenDirectlyReadAsCairosOwn) {
  const uint8_t red = 6;
  const uint8_t rgb[3] = {0xC0, 0x20, 0x40};
  struct Case {
    const char* name;
    bool bold;          // a bold run on page 2
    bool turned;        // a turned run on page 2
    bool figures;       // lines and boxes on page 1, under and over its text
    bool hatch;         // hatch fills on page 2
    bool cairo_writes;  // the document is cairo's in the end
  };
  const Case cases[] = {
      {"text only", false, false, false, false, false},
      {"a made bold on page 2", true, false, false, false, true},
      {"a turned run on page 2", false, true, false, false, true},
      {"lines and boxes", false, false, true, false, false},
      {"lines and boxes, a hatch fill on page 2", false, false, true, true, false},
      {"lines and boxes, a made bold on page 2", true, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document of the case, written into `name`.
    auto write_document = [&](const std::string& name) {
      std::memcpy(ditbl()->session->colour_table + 4 * red, rgb, 3);
      if (c.figures) {
        draw_figures(red);
      }
      Table mincho(kKanji + "AB(1)", 7200, 7200);
      ASSERT_EQ(write(mincho, field()), 0) << status();
      if (c.figures) {
        ASSERT_EQ(box(8000, 9000, red), 0) << status();
      }
      PdfTextField gothic = field(210);
      gothic.half.font_kind = 3;
      gothic.full.font_kind = 1;
      gothic.colour = red;
      Table big(kKanji + "xyz", 7200, 14400);
      ASSERT_EQ(write(big, gothic), 0) << status();
      ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
      ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
      Table second("123,456 " + kKanji, 9000, 9000);
      ASSERT_EQ(write(second, field()), 0) << status();
      if (c.hatch) {
        // Each direction and a crossing, a rounded box's too.
        formengine::PdfBoxRequest hatched = bordered_box(30000, 34000);
        hatched.border.kind = 0;
        for (uint8_t pattern : {1, 2, 3, 4, 7}) {
          hatched.fill_pattern = pattern;
          hatched.fill_colour = red;
          ASSERT_EQ(draw_box(hatched), 0) << status();
          hatched.y1 += 5000, hatched.y2 += 5000;
        }
        for (int32_t& r : hatched.radii) r = 1200;
        ASSERT_EQ(draw_box(hatched), 0) << status();
      }
      PdfTextField bold = field(140);
      bold.half.emphasis = bold.full.emphasis = c.bold ? formengine::kEmphasisBold : 0;
      bold.rotation = c.turned ? 1 : 0;
      Table third("Total " + kKanji, 9000, 20000);
      ASSERT_EQ(write(third, bold), 0) << status();
      finish();
      std::filesystem::rename(output(), dir_.file(name));
    };
    write_document("direct.pdf");
    {
      testing_support::ScopedEnv cairo_only("COBPLAT_GDI_TEXT_WRITER", "0");
      env();
      ASSERT_NE(open_pdf(), -1) << status();
      a4_portrait();
      ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
      write_document("cairo.pdf");
    }
    const std::string direct = dir_.file("direct.pdf"), cairo = dir_.file("cairo.pdf");
    EXPECT_EQ(pdfinfo(direct).find("cairo") != std::string::npos, c.cairo_writes) << pdfinfo(direct);
    EXPECT_NE(pdfinfo(cairo).find("cairo"), std::string::npos);
    // The words and their boxes, without the document's information.
    auto words = [&](const std::string& file) {
      std::string kept;
      std::istringstream in(run("pdftotext -bbox '" + file + "' -"));
      for (std::string line; std::getline(in, line);)
        if (line.find("<word") != std::string::npos || line.find("<page") != std::string::npos) kept += line + "\n";
      return kept;
    };
    const std::string read = words(direct);
    EXPECT_NE(read.find(">Total</word>"), std::string::npos) << read;
    EXPECT_EQ(read, words(cairo));
    // The faces without their subset tags and object numbers: name, type,
    // encoding, embedded, subset, Unicode map.
    auto faces = [&](const std::string& file) {
      std::string kept;
      std::istringstream in(run("pdffonts '" + file + "'"));
      for (std::string line; std::getline(in, line);) {
        const size_t plus = line.find('+');
        if (plus == std::string::npos || plus > 7) continue;
        line = line.substr(plus + 1);
        kept += line.substr(0, line.find_last_not_of(" 0123456789") + 1) + "\n";
      }
      return kept;
    };
    EXPECT_NE(faces(direct).find("IPAGothic"), std::string::npos) << faces(direct);
    EXPECT_EQ(faces(direct), faces(cairo));
    expect_same_pixels(direct, cairo, 2);
    // The next case starts its own document.
    env();
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  }
}

// On a page scaled unequally (print format 3) the pen takes the page's
// shape: the writer strokes in the scaled space as cairo does, and the
// page draws as cairo's.
TEST_F(PdfText, FiguresOfAScaledPageDrawAsCairosOwn) {
  ASSERT_EQ(close_pdf(), 0) << status();
  const uint8_t red = 6;
  const uint8_t rgb[3] = {0xC0, 0x20, 0x40};
  auto write_document = [&](const std::string& name) {
    env();
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ditbl()->device.page.print_format = 3;
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    std::memcpy(ditbl()->session->colour_table + 4 * red, rgb, 3);
    draw_figures(red);
    finish();
    std::filesystem::rename(output(), dir_.file(name));
  };
  write_document("direct.pdf");
  {
    testing_support::ScopedEnv cairo_only("COBPLAT_GDI_TEXT_WRITER", "0");
    write_document("cairo.pdf");
  }
  bool scaled = false;
  for (const std::string& line : recorded()) scaled |= line.find("bpag page=1 matrix=0.83,0,0,0.715,") == 0;
  EXPECT_TRUE(scaled);
  const std::string direct = dir_.file("direct.pdf"), cairo = dir_.file("cairo.pdf");
  EXPECT_EQ(pdfinfo(direct).find("cairo"), std::string::npos) << pdfinfo(direct);
  expect_same_pixels(direct, cairo, 1);
}

TEST_F(PdfText, ProportionalFacesGiveGlyphWidths) {
  close_pdf();
  env("face=KRN明朝体,IPAPMincho,proportional\n");
  ASSERT_NE(open_pdf(), -1) << status();
  Table narrow("iW" + kKanji, 0, 0);
  std::strcpy(device()->font_names[0], "");
  std::strcpy(device()->font_names[1], "");
  formengine::zqpdf_SelectFont(ditbl(), device(), field());
  formengine::zqpdf_SetFontMetrics(ditbl(), device(), field(), &narrow.table);
  EXPECT_EQ(narrow.table.ank_prop_font, 1);
  EXPECT_LT(narrow.entries[0].glyph_w, narrow.entries[1].glyph_w) << "i is narrower than W";
  EXPECT_GT(narrow.entries[0].glyph_w, 0u);
  // At fixed pitch every half-width character takes the width of "A".
  PdfTextField fixed = field();
  fixed.fixed_pitch = 1;
  Table same("iW", 0, 0);
  formengine::zqpdf_SetFontMetrics(ditbl(), device(), fixed, &same.table);
  EXPECT_EQ(same.entries[0].glyph_w, same.entries[1].glyph_w);
}

// Code kinds of the session: UCS-2 opens no iconv library, EUC opens its
// two handles and no host-code library.
TEST_F(PdfSession, CodePreparationsByCodeKind) {
  env();
  openblk_.head[0] = 16;
  ASSERT_NE(open_pdf(), -1) << status();
  EXPECT_EQ(device()->code_library, nullptr);
  for (void* handle : device()->conversions) EXPECT_EQ(handle, nullptr);
  close_pdf();
  openblk_.head[0] = 2;
  ASSERT_NE(open_pdf(), -1) << status();
  EXPECT_NE(device()->code_library, nullptr);
  EXPECT_NE(device()->conversions[0], nullptr);
  EXPECT_NE(device()->conversions[1], nullptr);
  EXPECT_EQ(device()->host_library, nullptr);
  close_pdf();
}

}  // namespace

namespace {

std::string python_encode(const std::string& text, const char* codec) {
  return testing_support::command_output("python3 -c \"import sys; sys.stdout.buffer.write('" + text +
                                         "'.encode('" + codec + "'))\"");
}

std::string convert(void (*hook)(formengine::Ditbl*, formengine::PdfDevtbl*, formengine::PdfConversion*),
                    formengine::Ditbl* ditbl, formengine::PdfDevtbl* device, uint8_t from, uint8_t to,
                    const std::string& bytes) {
  uint8_t out[8] = {};
  formengine::PdfConversion request{from, to, reinterpret_cast<const uint8_t*>(bytes.data()),
                                    static_cast<uint32_t>(bytes.size()), out, sizeof out, 0};
  hook(ditbl, device, &request);
  return std::string(reinterpret_cast<char*>(out), request.written);
}

// An EUC session's characters become the Shift JIS that glibc's codecs
// give (through Python), and back; what cannot be converted is the
// full-width low line.
TEST_F(PdfSession, EucCharactersConvertToShiftJis) {
  env();
  openblk_.head[0] = 2;
  ASSERT_NE(open_pdf(), -1) << status();
  for (const char* text : {"漢", "字", "ア", "Ａ", "〒"}) {
    SCOPED_TRACE(text);
    const std::string euc = python_encode(text, "euc_jp");
    const std::string sjis = python_encode(text, "cp932");
    ASSERT_EQ(euc.size(), 2u);
    EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), 2, 1, euc), sjis);
    EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), 1, 2, sjis), euc);
  }
  EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), 2, 1, "\xA1\x41"), "\x81\x51") << "not EUC";
  EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), 1, 16, "\x8A\xBF"), "\x8A\xBF") << "copied";
  // Half-width katakana: EUC's 0x8E lead is dropped, and added back.
  EXPECT_EQ(convert(formengine::zqpdf_ank, ditbl(), device(), 2, 1, "\x8E\xB1"), "\xB1");
  EXPECT_EQ(convert(formengine::zqpdf_ank, ditbl(), device(), 1, 2, "\xB1"), "\x8E\xB1");
  EXPECT_EQ(convert(formengine::zqpdf_ank, ditbl(), device(), 1, 2, "A"), "A");
}

}  // namespace

namespace {

// The same characters from each session code become the same Shift JIS:
// EUC and "s90" as Python's codecs write them, host double bytes (JIS row
// and cell plus 0xA0) and the host single bytes that glibc's iconv gives
// for IBM930 (kana) and IBM939 (Latin).
TEST_F(PdfSession, SessionCodesGiveTheSameShiftJis) {
  env();
  const std::string kanji_sjis = python_encode("漢", "cp932");
  const std::string kanji_euc = python_encode("漢", "euc_jp");
  struct Case {
    uint8_t kind;
    std::string kanji;
    const char* glibc;       // the host set of the single byte, or null
    std::string single_pc;   // the single byte's Shift JIS
  };
  const Case cases[] = {
      {2, kanji_euc, nullptr, ""},
      {7, kanji_euc, nullptr, ""},
      {3, kanji_euc, "IBM930", "\xB1"},
      {4, kanji_euc, "IBM939", "a"},
      {5, kanji_euc, "IBM939", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    openblk_.head[0] = c.kind;
    ASSERT_NE(open_pdf(), -1) << status() << " " << detail();
    EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), c.kind, 1, c.kanji), kanji_sjis);
    EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), 1, c.kind, kanji_sjis), c.kanji);
    if (c.glibc != nullptr) {
      const std::string host = testing_support::command_output("printf '" + c.single_pc + "' | iconv -f CP932 -t " + c.glibc);
      ASSERT_EQ(host.size(), 1u);
      EXPECT_NE(device()->host_library, nullptr);
      EXPECT_EQ(convert(formengine::zqpdf_ank, ditbl(), device(), c.kind, 1, host), c.single_pc);
      EXPECT_EQ(convert(formengine::zqpdf_ank, ditbl(), device(), 1, c.kind, c.single_pc), host);
    }
    close_pdf();
  }
}

}  // namespace

namespace {

// A host kana session's form turning to host ASCII closes the kana
// handles and opens the ASCII ones; other kinds keep them.
TEST_F(PdfSession, CodeChangeToHostAsciiSwapsTheHandles) {
  env();
  openblk_.head[0] = 3;
  ASSERT_NE(open_pdf(), -1) << status();
  ZqErrCtx ctx{};
  ctx.log = block(handle_)->log;
  void* const* handles = device()->conversions;
  ASSERT_NE(handles[3], nullptr);
  EXPECT_EQ(formengine::zqpdf_chgiconv(&ctx, ditbl(), device(), 2), 0);
  EXPECT_NE(handles[3], nullptr) << "kept";
  EXPECT_EQ(handles[6], nullptr);
  ASSERT_EQ(formengine::zqpdf_chgiconv(&ctx, ditbl(), device(), 4), 0);
  EXPECT_EQ(handles[3], nullptr);
  EXPECT_EQ(handles[4], nullptr);
  EXPECT_NE(handles[6], nullptr);
  EXPECT_NE(handles[7], nullptr);
  // The host ASCII handles now convert.
  const std::string euc = python_encode("字", "euc_jp");
  EXPECT_EQ(convert(formengine::zqpdf_jpn, ditbl(), device(), 4, 1, euc), python_encode("字", "cp932"));
  EXPECT_EQ(formengine::zqpdf_chgiconv(&ctx, ditbl(), device(), 5), 0);
  EXPECT_NE(handles[6], nullptr);
}

}  // namespace

namespace {

// With the host-code conversion off, host single bytes go through the
// iconv handles of the session.
TEST_F(PdfSession, HostBytesWithoutTheHostLibraryGoThroughIconv) {
  env();
  openblk_.head[0] = 4;
  ASSERT_NE(open_pdf(), -1) << status();
  formengine::zqpdf_FreeAsp(device());
  ditbl()->stream.options |= formengine::kStreamNoEbcdic;
  ZqErrCtx ctx{};
  EXPECT_EQ(formengine::zqpdf_LoadAsp(&ctx, ditbl(), device()), 0);
  EXPECT_EQ(device()->host_library, nullptr);
  const std::string host = testing_support::command_output("printf 'a' | iconv -f CP932 -t IBM939");
  ASSERT_EQ(host.size(), 1u);
  EXPECT_EQ(convert(formengine::zqpdf_ank, ditbl(), device(), 4, 1, host), "a");
}

}  // namespace

namespace {

// A library offering no face of a role gives the role the first entry; a
// class left without any entry fails the write instead of losing its text.
TEST_F(PdfSession, RunsWithoutAFontFail) {
  env("face2=OCRB,DejaVu Sans Mono\n");
  ASSERT_NE(open_pdf(), -1) << status();
  a4_portrait();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  Table kanji(kKanji, 7200, 7200);
  ZqErrCtx ctx{};
  formengine::zqpdf_SelectFont(ditbl(), device(), field());
  EXPECT_EQ(device()->chosen[1], 0) << "the first entry of the table";
  device()->chosen[1] = -1;
  EXPECT_EQ(formengine::zqpdf_write(&ctx, ditbl(), device(), &kanji.table, field()), -1);
  EXPECT_EQ(ctx.primary.code, formengine::result_code("9M", 0x4EC0));
}

}  // namespace

namespace {

// The printer information's faces replace the default names of their
// roles (MINCHO the half-width Mincho, GOTHICW the full-width Gothic, with
// its "@" form); a role whose face the library lacks keeps entry 0; a
// half-width name not found takes the named half-width Mincho face, even
// for a vertical class.
TEST_F(PdfSession, PrinterInformationFacesTakeTheirRoles) {
  env("face=KRN明朝体,IPAMincho\nface=@KRN明朝体,IPAMincho,vertical\nface=HalfFace,IPAPGothic,proportional\n"
      "face=WideGothic,IPAGothic\nface=@WideGothic,IPAGothic,vertical\n");
  ASSERT_NE(open_pdf("MINCHO \"HalfFace\"\nGOTHICW \"WideGothic\"\n"), -1) << status();
  EXPECT_STREQ(ditbl()->pdf.role_faces[formengine::kFaceHalfMincho], "HalfFace");
  const int32_t* faces = device()->faces;
  EXPECT_EQ(faces[formengine::kFaceHalfMincho], 2);
  EXPECT_EQ(faces[formengine::kFaceFullMincho], 0);
  EXPECT_EQ(faces[formengine::kFaceFullGothic], 3);
  EXPECT_EQ(faces[formengine::kFaceVertical + formengine::kFaceFullGothic], 4);
  EXPECT_EQ(faces[formengine::kFaceVertical + formengine::kFaceFullMincho], 1);
  EXPECT_EQ(faces[formengine::kFaceHalfGothic], 0) << "no KRNゴシック体 offered";
  PdfTextField f = field();
  f.half.vertical = 1;
  f.full.font_kind = 1;
  std::strcpy(device()->font_names[0], "NoSuchFace");
  std::strcpy(device()->font_names[1], "");
  formengine::zqpdf_SelectFont(ditbl(), device(), f);
  EXPECT_EQ(device()->chosen[0], 2 * 4) << "HalfFace, horizontal";
  EXPECT_EQ(device()->chosen[1], 3 * 4) << "WideGothic";
}

}  // namespace
