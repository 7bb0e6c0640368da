// Forms jobs through the print API on an ippeveprinter printer: the form's
// texts, pictures and image control writes on the pages the printer kept
// (pdftotext's word boxes, pdfimages), and pages merged four to a sheet
// with each page's words in its cell and the sheet's fixed image.
#include <dlfcn.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "forms/engine/form_model/tests/form_file_builder.h"
#include "forms/engine/form_model/tests/turned_fields.h"
#include "forms/engine/pdf/tests/barcode_readers.h"
#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/pdf/tests/pdf_readback.h"
#include "forms/engine/printer/tests/barcode_symbols.h"
#include "forms/engine/printer/tests/print_job_fixture.h"
#include "forms/engine/records/print_tests/word_pixels.h"
#include "forms/engine/records/print_tests/write_names.h"
#include "testing/grey_pages.h"
#include "testing/pdf_words.h"
#include "testing/tree_paths.h"

namespace engine_testing {
namespace {

using testing_support::PdfWord;

constexpr int32_t kLine = 1200, kColumn = 720;
// Positions start at the printable area's corner: the test printer's
// context leaves a quarter inch (1/7200 inch) unprintable on each side.
constexpr int32_t kPrintableCorner = 1800;

class PrinterFormsJob : public PrintJobTest {
 protected:
  void SetUp() override {
    PrintJobTest::SetUp();
    if (IsSkipped()) return;
    static void* const formdefs = dlopen(testing_support::built("bin/libformdefs.so").c_str(), RTLD_NOW);
    ASSERT_NE(formdefs, nullptr);
    std::filesystem::create_directories(dir_.file("forms"));
    std::filesystem::create_directories(dir_.file("images"));
    form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
    f.field({.name = "TITLE", .type = 0x22, .line = 0, .column = 10, .width = 7, .length = 7})
        .field({.name = "ITEM", .type = 0x22, .line = 0, .column = 2, .width = 6, .length = 6})
        .field({.name = "AMOUNT", .type = 0x22, .line = 0, .column = 40, .width = 6, .length = 6, .record_offset = 6})
        .field({.name = "SUM", .type = 0x22, .line = 0, .column = 40, .width = 6, .length = 6});
    f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {0}});
    f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1, 2}});
    f.group({.name = "TOTAL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {3}});
    ASSERT_GE(f.write(dir_.file("forms/INVOICE.pmd")), 0);
    // LOGO's picture is named by the record's 40 bytes.
    form_model_testing::FormFileBuilder pictures(0x8C, true, 66, 136);
    pictures.drawing({.name = "LOGO", .type = 4, .line = 2, .column = 4, .height = 3, .width = 12, .flags = 1,
                      .record_offset = 0, .length = 40});
    ASSERT_GE(pictures.write(dir_.file("forms/PICTURES.pmd")), 0);
    write_bitmap(dir_.file("images/LOGO.BMP"), 20, 10);
  }
  intptr_t open_forms_job(const std::string& more = "") {
    const std::string path = dir_.file("forms.ini");
    std::ofstream(path) << "PRTDIALG N\nMEDCNT 4\nMEDDIR " << dir_.file("forms") << "\nMEDSUF pmd\nMEDIADIR "
                        << dir_.file("images") << "\n" << more;
    open_ = forms::ZelpOpenBlk{};
    control_ = forms::ZelpCtlRec{};
    return ZelpOpen(&open_, &control_, path.c_str(), nullptr);
  }
  int32_t write(intptr_t job, const char* access, const char* record, const char* word, const std::string& data,
                const char* form = "INVOICE") {
    print_testing::set_write_names(control_, access, record, form, word, static_cast<uint32_t>(data.size()));
    data_ = data;
    return ZelpWrite(job, &control_, data_.data());
  }
  // An image control write: the file of the image folder in the box (1/7200
  // inch), fixed when asked.
  int32_t image(intptr_t job, const int32_t (&box)[4], const std::string& name, bool fixed) {
    auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string options(10, '\0');
    options[0] = 'B';
    options[8] = fixed ? 1 : 0;
    const std::string record = i32(box[0]) + i32(box[1]) + i32(box[2]) + i32(box[3]) + options +
                               std::string(2, '\0') + i32(static_cast<int32_t>(name.size())) + name;
    return write(job, "CT", "", "IMAG", record);
  }
  // The one document the printer kept.
  std::string document() {
    jobs();
    const std::vector<std::string> kept = kept_documents();
    return kept.size() == 1 ? kept[0] : "";
  }
  static std::string run(const std::string& command) { return testing_support::command_output(command + " 2>&1"); }
  static std::string words(const std::string& pdf) { return run("pdftotext -bbox '" + pdf + "' - | grep -E '<word|<page'"); }
  // The page's size in points as pdfinfo gives it.
  static std::string page_size(const std::string& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo '" + pdf + "'");
    return std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+ x [0-9.]+)")) ? m[1].str() : info;
  }
  // The numbers of the document's pages that have ink, from a 10 dpi
  // rendering of each.
  std::vector<int> inked_pages(const std::string& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo '" + pdf + "'");
    const int count = std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1].str()) : 0;
    std::vector<int> inked;
    for (int page = 1; page <= count; ++page)
      if (testing_support::grey_page(pdf, dir_.file("ink"), page, 10).inked()) inked.push_back(page);
    return inked;
  }
  // The words on each page of the document, page by page.
  static std::vector<int> words_per_page(const std::string& pdf) {
    std::vector<int> counts;
    std::istringstream lines(words(pdf));
    for (std::string line; std::getline(lines, line);) {
      if (line.find("<page") != std::string::npos) counts.push_back(0);
      else if (!counts.empty()) ++counts.back();
    }
    return counts;
  }
  std::string data_;
};

// The same invoice job on the printer and on the PDF device gives the same
// pages with the same words: a detail that no longer fits starts one new
// page, a total written with a page advance ("APAG") one more, and no empty
// sheet comes between them.
TEST_F(PrinterFormsJob, PageBreaksGiveOnePageOnEveryDevice) {
  std::ofstream(dir_.file("stream.env")) << "";
  struct Job {
    int details;
    bool total;
  };
  for (const Job& j : {Job{70, false}, Job{10, true}}) {
    SCOPED_TRACE(j.details);
    std::vector<std::vector<int>> pages;
    for (const bool printer : {true, false}) {
      const std::string pdf_file = dir_.file("job.pdf");
      std::filesystem::remove(pdf_file);
      const intptr_t job = open_forms_job(
          printer ? "" : "STREAM PDF\nSTREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + pdf_file + "\n");
      ASSERT_NE(job, -1) << status();
      ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
      // Thirty details to a page: the first of each back at line 5, above
      // the last one, which starts the next page.
      for (int i = 0; i < j.details; ++i)
        ASSERT_EQ(write(job, "PW", "DETAIL", i % 30 == 0 ? "P005" : "A001", "ITEM" + std::to_string(i % 10) + " 10"), 0)
            << i << " " << status() << " " << std::hex << code();
      if (j.total) {
        ASSERT_EQ(write(job, "PW", "TOTAL", "APAG", "163"), 0) << status();
      }
      ASSERT_EQ(close_job(job), 0) << status();
      const std::string pdf = printer ? document() : pdf_file;
      ASSERT_FALSE(pdf.empty());
      pages.push_back(words_per_page(pdf));
      if (printer) std::filesystem::remove(pdf);
    }
    EXPECT_EQ(pages[0], pages[1]);
    EXPECT_EQ(pages[1].size(), j.total ? 2u : 3u) << ::testing::PrintToString(pages[1]);
    for (int count : pages[0]) EXPECT_GT(count, 0) << ::testing::PrintToString(pages[0]);
  }
  expect_no_job_left();
}

// The form's texts reach the printer at their lines and columns: a line of
// 1/6 inch, a column of 1/10 inch, from the printable area's corner; the
// details advance line by line.
TEST_F(PrinterFormsJob, TextsAtTheirLinesAndColumns) {
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  // The heading, a detail at line 5 (from 0: 4), three more a line apart.
  struct Written {
    const char *access, *record, *word, *data;
  };
  for (const Written& w : {Written{"  ", "HEAD", "    ", "INVOICE"}, Written{"PW", "DETAIL", "P005", "APPLE 120"},
                           Written{"PW", "DETAIL", "A001", "PEAR0 10"}, Written{"PW", "DETAIL", "A001", "PEAR1 11"},
                           Written{"PW", "DETAIL", "A001", "PEAR2 12"}})
    ASSERT_EQ(write(job, w.access, w.record, w.word, w.data), 0)
        << w.data << " " << status() << " " << std::hex << code();
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  const std::string lines = words(pdf);
  struct Placed {
    const char* text;
    int32_t line, column;
  };
  for (const Placed& p : std::initializer_list<Placed>{
           {"INVOICE", 1, 10}, {"APPLE", 4, 2}, {"120", 4, 40}, {"PEAR0", 5, 2}, {"10", 5, 40}, {"PEAR2", 7, 2}}) {
    const PdfWord w = testing_support::pdf_word(lines, p.text);
    EXPECT_EQ(w.page, 1) << p.text << "\n" << lines;
    // Points to 1/7200 inch: the word's box starts in its line, at its
    // column (the glyph's side bearing within a tenth of a column).
    EXPECT_EQ(static_cast<int32_t>(w.y * 100 - kPrintableCorner + 1) / kLine, p.line) << p.text << " " << w.y;
    EXPECT_NEAR(w.x * 100 - kPrintableCorner, p.column * kColumn, kColumn / 10) << p.text << " " << w.x;
  }
  expect_no_job_left();
}

// A field in its colour (red), a bold one, an italic one and an underlined
// one on the printer's page as poppler reads and draws it: the drawing
// layer gets the field's colour, its bold and italic faces and its
// underline.
TEST_F(PrinterFormsJob, FieldsInTheirColourAndStyle) {
  // A 24-byte attribute record: the colour byte (6; bit 7 and a colour
  // code, 8 red), the word at 12 (bit 8 bold) and byte 14 (bit 0 the first
  // underline kind, bit 6 italic).
  const auto record = [](uint8_t colour, uint16_t word12, uint8_t byte14) {
    std::vector<uint8_t> r(24, 0);
    r[6] = colour, r[14] = byte14;
    return std::pair{r, word12};
  };
  struct Styled {
    const char* name;
    std::pair<std::vector<uint8_t>, uint16_t> look;
  } fields[] = {{"PLAIN", record(0, 0, 0)},
                {"RED", record(0x80 | 8, 0, 0)},
                {"BOLD", record(0, 0x0100, 0)},
                {"UNDER", record(0, 0, 0x01)},
                {"SLANT", record(0, 0, 0x40)}};
  form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
  std::vector<uint16_t> places;
  for (uint16_t i = 0; i < std::size(fields); ++i) {
    f.field({.name = fields[i].name, .type = 0x22, .line = 0, .column = static_cast<uint16_t>(2 + 12 * i), .width = 10,
             .length = 8, .record_offset = static_cast<uint16_t>(8 * i), .size_word = fields[i].look.second,
             .record = fields[i].look.first});
    places.push_back(i);
  }
  f.group({.name = "STYLED", .record = true, .start = 2, .height = 1, .fields = places});
  ASSERT_GE(f.write(dir_.file("forms/STYLES.pmd")), 0);
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "STYLED", "    ", "PLAIN   CRIMSON STRONG  LINED   SLANTED ", "STYLES"), 0) << status();
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  const std::string pixels = print_testing::page_pixels(dir_, pdf, "PLAIN CRIMSON STRONG LINED SLANTED");
  SCOPED_TRACE(pixels);
  using print_testing::word_pixels;
  const auto plain = word_pixels(pixels, "PLAIN"), red = word_pixels(pixels, "CRIMSON"),
             bold = word_pixels(pixels, "STRONG"), lined = word_pixels(pixels, "LINED"),
             slanted = word_pixels(pixels, "SLANTED");
  ASSERT_GT(plain.density, 1);
  EXPECT_GT(red.red, 20);
  EXPECT_EQ(plain.red + bold.red + lined.red, 0);
  EXPECT_GT(bold.density, 1.3 * plain.density);
  EXPECT_GT(lined.longest_row, 0.9);
  for (const auto& p : {plain, red, bold, slanted}) EXPECT_LT(p.longest_row, 0.5);
  // The drawing layer takes the bold and the italic face of the family.
  const std::string fonts = run("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("-Bold "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("-Italic "), std::string::npos) << fonts;
  expect_no_job_left();
}

// A form's picture named by the record and an image control write go to
// the printer's page through the device's media routines; a picture that
// is not there fails the write with "42".
TEST_F(PrinterFormsJob, PicturesAndImagesOnThePage) {
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  std::string named = dir_.file("images/LOGO.BMP");
  named.resize(40, ' ');
  ASSERT_EQ(write(job, "  ", "LOGO", "    ", named, "PICTURES"), 0) << status();
  ASSERT_EQ(image(job, {7200, 14400, 14400, 18000}, "LOGO.BMP", false), 0) << status();
  EXPECT_EQ(image(job, {7200, 21600, 14400, 25200}, "NONE.BMP", false), -1);
  EXPECT_EQ(status(), "42");
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  const std::string list = run("pdfimages -list '" + pdf + "'");
  size_t rows = 0;
  std::istringstream listed(list);
  for (std::string line; std::getline(listed, line);) rows += line.find(" image ") != std::string::npos;
  EXPECT_EQ(rows, 2u) << list;
}

// An overlay whose kind (its suffix) is a picture goes out as the page's
// background pattern: the page set-up sets the overlay output mode by it.
TEST_F(PrinterFormsJob, APictureOverlayIsDrawnAsTheBackgroundPattern) {
  const intptr_t job = open_forms_job("OVLPDIR " + dir_.file("images") + "\nOVLPSUF BMP\n");
  ASSERT_NE(job, -1) << status();
  // The overlay change names the page's one overlay.
  uint8_t change[1024] = {1, 0};  // the change record: count, then 8-byte names
  std::memcpy(change + 8, "LOGO.BMP", 8);
  ASSERT_EQ(ZelpChgovl(job, &control_, change), 0) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  const std::string list = run("pdfimages -list '" + pdf + "'");
  EXPECT_NE(list.find(" image "), std::string::npos) << list;
  EXPECT_NE(words(pdf).find(">INVOICE<"), std::string::npos);
}

// An image control write names a bitmap ("B") whose file is a PNG: its
// extension decides the kind only while AUTOMEDIATYPE!!! is on.
TEST_F(PrinterFormsJob, AutomediatypeLetsTheExtensionDecideAGivenKind) {
  run("convert '" + dir_.file("images/LOGO.BMP") + "' '" + dir_.file("images/PHOTO.PNG") + "'");
  ASSERT_TRUE(std::filesystem::exists(dir_.file("images/PHOTO.PNG")));
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    intptr_t job = open_forms_job(automatic ? "AUTOMEDIATYPE!!! Y\n" : "");
    ASSERT_NE(job, -1) << status();
    const int32_t drawn = image(job, {7200, 14400, 14400, 18000}, "PHOTO.PNG", false);
    EXPECT_EQ(drawn, automatic ? 0 : -1) << status();
    ZelpClose(job, &control_);
  }
  // The job without the switch printed nothing: one image in all.
  jobs();
  size_t images = 0;
  for (const std::string& pdf : kept_documents()) {
    std::istringstream listed(run("pdfimages -list '" + pdf + "'"));
    for (std::string line; std::getline(listed, line);) images += line.find(" image ") != std::string::npos;
  }
  EXPECT_EQ(images, 1u);
}

// Four pages of text merged onto one sheet: each page's words in its
// quarter, across the rows for "4H" and down the columns of a landscape
// sheet for "4V"; a fixed image of the job lies once on the sheet.
TEST_F(PrinterFormsJob, MergedPagesInTheirCells) {
  const char* const types[] = {"4H", "4V"};
  for (const char* type : types) {
    SCOPED_TRACE(type);
    const intptr_t job = open_forms_job(std::string("CMPCTPRT Y\nCMPCTTYPE ") + type + "\n");
    ASSERT_NE(job, -1) << status();
    for (int page = 1; page <= 4; ++page) {
      ASSERT_EQ(write(job, "  ", "HEAD", page == 1 ? "    " : "PAGE", "PAGE" + std::to_string(page)), 0) << status();
      if (page == 1) {
        ASSERT_EQ(image(job, {0, 0, 7200, 3600}, "LOGO.BMP", true), 0) << status();
      }
    }
    ASSERT_EQ(close_job(job), 0) << status();
  }
  jobs();
  std::vector<std::string> kept = kept_documents();
  ASSERT_EQ(kept.size(), 2u);
  std::sort(kept.begin(), kept.end());  // named by job number
  for (size_t i = 0; i < 2; ++i) {
    const std::string type = types[i];
    SCOPED_TRACE(type);
    const std::string& pdf = kept[i];
    EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Pages:           1"), std::string::npos);
    const std::string size = page_size(pdf);
    // "4V" lays its cells out on a landscape sheet, whatever size the
    // printer's page keeps.
    double width = std::stod(size), height = std::stod(size.substr(size.find('x') + 1));
    if (type == "4V" && width < height) std::swap(width, height);
    const std::string lines = words(pdf);
    for (int page = 1; page <= 4; ++page) {
      const PdfWord w = testing_support::pdf_word(lines, "PAGE" + std::to_string(page));
      ASSERT_EQ(w.page, 1) << page << "\n" << lines;
      const int cell = page - 1;
      const int column = type == "4H" ? cell % 2 : cell / 2;
      const int row = type == "4H" ? cell / 2 : cell % 2;
      EXPECT_EQ(static_cast<int>(w.x / (width / 2)), column) << page << " " << w.x;
      EXPECT_EQ(static_cast<int>(w.y / (height / 2)), row) << page << " " << w.y;
    }
    // The fixed image is the sheet's, one pixel to a dot of the 600 dpi
    // printer, not a page's scaled into a cell.
    const auto rows = image_rows(run("pdfimages -list '" + pdf + "'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][12], "600");
    EXPECT_EQ(rows[0][13], "600");
  }
  expect_no_job_left();
}

// A form's bar code fields printed by the printer's bar code commands
// stand at their own lines: the Code 128 field of line 16 starts 17 lines
// below the printable corner (the group starts at line 1), clear of the
// QR Code (model 2, code 217) above it; both read back as the record's
// data.
TEST_F(PrinterFormsJob, BarCodeFieldsAtTheirLines) {
  // Structured texts: type, flags, height and width (lines, columns),
  // byte 6, rotation, the value at 8, the type's bytes from 10.
  form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
  f.field({.name = "QR", .type = 0x2E, .line = 1, .column = 10, .width = 13, .length = 12,
           .text = {217, 0, 0, 12, 0, 13, 0, 0, 0, 0, 15, 0}})
      .field({.name = "C128", .type = 0x2E, .line = 16, .column = 10, .width = 30, .length = 12,
              .record_offset = 12, .text = {198, 0, 0, 4, 0, 30, 0, 0, 0, 0, 0, 0}});
  f.group({.name = "CODES", .record = true, .start = 1, .height = 24, .fields = {0, 1}});
  ASSERT_GE(f.write(dir_.file("forms/BARS.pmd")), 0);
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "CODES", "    ", "QR-DATA-0123CODE128-ABCD", "BARS"), 0)
      << status() << " " << std::hex << code();
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  const std::string png = rendered_page(pdf);
  EXPECT_EQ(zbar_read(png, "-Sdisable -Scode128.enable"), "CODE-128:CODE128-ABCD");
  EXPECT_EQ(zbar_read(png, "-Sdisable -Sqrcode.enable"), "QR-Code:QR-DATA-0123");
  // Columns 25 to 38 hold the Code 128 alone (the QR Code ends at 23).
  const Raster r = render_page(pdf, dir_.file("bars"));
  const auto dots = [](int32_t units) { return units * kRasterDpi / 7200; };
  int top = r.height;
  for (int x = dots(kPrintableCorner + 25 * kColumn); x < dots(kPrintableCorner + 38 * kColumn); ++x) {
    const int first = r.first_dark_in_column(x, 0, r.height);
    if (first >= 0) top = std::min(top, first);
  }
  EXPECT_NEAR(top, dots(kPrintableCorner + 17 * kLine), dots(kLine) / 2);
}

// An ITF-14 with its ITF-6 add-on and no module width given is fitted to
// its field (3 inches, 1,800 dots of the 600 dpi printer): both parts stand
// inside the field and read back.
TEST_F(PrinterFormsJob, AnItfWithItsAddOnFitsItsField) {
  form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
  f.field({.name = "BAR", .type = 0x2E, .line = 10, .column = 10, .width = 30, .length = 13,
           .text = {7, 0x80, 0, 6, 0, 30, 0, 0, 0, 0, 0, 0}})
      .field({.name = "ADDON", .type = 0x22, .line = 2, .column = 2, .width = 6, .length = 6, .record_offset = 13});
  f.group({.name = "CODES", .record = true, .start = 1, .height = 40, .fields = {0, 1}});
  ASSERT_GE(f.write(dir_.file("forms/ITF.pmd")), 0);
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "CODES", "    ", "1234567890123123457", "ITF"), 0) << status() << " " << std::hex
                                                                                  << code();
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  const std::string png = rendered_page(pdf);
  EXPECT_EQ(reader_output("zbarimg -q --raw --nodbus -Sdisable -Si25.enable -Si25.min-length=6 " + png +
                          " 2>/dev/null | LC_ALL=C sort | tr '\\n' ' '"),
            "12345678901231 123457 ");
  // Nothing of the symbols right of the field (columns 10 to 40), the
  // printable corner's quarter inch in from the sheet.
  const Raster r = render_page(pdf, dir_.file("itf"));
  const auto dots = [](int32_t units) { return units * kRasterDpi / 7200; };
  const int field_top = dots(kPrintableCorner + 11 * kLine), field_bottom = dots(kPrintableCorner + 17 * kLine);
  int beyond = 0;
  for (int x = dots(kPrintableCorner + 40 * kColumn) + 2; x < r.width; ++x)
    beyond += r.first_dark_in_column(x, field_top, field_bottom) >= 0;
  EXPECT_EQ(beyond, 0);
}

// Every symbology as a form's bar code field at the four rotations, one
// page each, through the print API: each page the printer kept, rasterised
// at 600 dpi around the field, reads back as the field's data.
TEST_F(PrinterFormsJob, EveryBarCodeFieldReadsBackAtEveryRotation) {
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  // Each field's record holds the symbol's whole data; the Code 128 field
  // takes 20 characters, more than its structured text's 12 bytes. The
  // EAN field's add-on is the text field its structured text names (flag
  // bit 7, the first text field by the value at 8), after the main data in
  // the record.
  std::vector<Symbol> symbols;
  for (const Symbol& symbol : kSymbols) {
    symbols.push_back(symbol);
    if (symbol.code == 198) symbols.back().data = symbols.back().expected = "Code 128 bar code 20";
  }
  std::vector<std::pair<const Symbol*, uint8_t>> pages;
  for (const Symbol& symbol : symbols) {
    const bool matrix = symbol.code >= 216;
    for (uint8_t rotation = 0; rotation < 4; ++rotation) {
      // Structured text: type, flags, height and width, byte 6, rotation,
      // the value at 8, the type's bytes from 10 (the level).
      const uint16_t length = static_cast<uint16_t>(symbol.data.size());
      const uint8_t level = symbol.code == 220 ? 4 : 15;
      const std::string add_on = symbol.add_on;
      form_model_testing::FormFileBuilder f(0x8C, true, 60, 136);
      f.field({.name = "BAR", .type = 0x2E, .line = 20, .column = 30, .width = uint16_t(matrix ? 13 : 30),
               .length = length,
               .text = {symbol.code, uint8_t(add_on.empty() ? 0 : 0x80), 0, uint8_t(matrix ? 12 : 4), 0,
                        uint8_t(matrix ? 13 : 30), 0, rotation, 0, 0, uint8_t(matrix ? level : 0), 0}});
      if (!add_on.empty())
        f.field({.name = "ADDON", .type = 0x22, .line = 2, .column = 2, .width = uint16_t(add_on.size()),
                 .length = uint16_t(add_on.size()), .record_offset = length});
      f.group({.name = "CODES", .record = true, .start = 1, .height = 40,
               .fields = add_on.empty() ? std::vector<uint16_t>{0} : std::vector<uint16_t>{0, 1}});
      const std::string form = "B" + std::to_string(symbol.code) + "R" + std::to_string(rotation);
      ASSERT_GE(f.write(dir_.file("forms/" + form + ".pmd")), 0);
      ASSERT_EQ(write(job, "  ", "CODES", "    ", symbol.data + add_on, form.c_str()), 0)
          << symbol.name << " " << int(rotation) << " " << status() << " " << std::hex << code();
      pages.emplace_back(&symbol, rotation);
    }
  }
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  // A form change starts a new sheet of the two-sided printer: the field
  // pages are the pages with ink, in the order of the writes.
  const std::vector<int> inked = inked_pages(pdf);
  ASSERT_EQ(inked.size(), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    const auto& [symbol, rotation] = pages[i];
    const std::string name = std::string(symbol->name) + "_" + std::to_string(rotation);
    const std::string base = dir_.file(name);
    // Eight inches by nine from the sheet's corner, around the field.
    const std::string page = std::to_string(inked[i]);
    run("pdftoppm -r 600 -png -singlefile -f " + page + " -l " + page + " -x 0 -y 0 -W 4800 -H 5400 '" + pdf +
        "' '" + base + "'");
    EXPECT_EQ(read_back(base + ".png", *symbol, rotation), symbol->expected) << name;
  }
}

// Text fields turned by their form items reach the printer turned: each
// field's characters run along its turn.
TEST_F(PrinterFormsJob, TurnedFieldsRunAlongTheirTurn) {
  ASSERT_GE(form_model_testing::turned_fields_form().write(dir_.file("forms/TURNED.pmd")), 0);
  const intptr_t job = open_forms_job();
  ASSERT_NE(job, -1) << status();
  for (const form_model_testing::TurnedField& t : form_model_testing::kTurnedFields) {
    const std::string group = "SIDE" + std::to_string(t.turns);
    ASSERT_EQ(write(job, "  ", group.c_str(), "    ", t.text, "TURNED"), 0) << status();
  }
  ASSERT_EQ(close_job(job), 0) << status();
  const std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  form_model_testing::expect_turned_fields(words(pdf));
  expect_no_job_left();
}

}  // namespace
}  // namespace engine_testing
