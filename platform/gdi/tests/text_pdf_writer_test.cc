// The text PDF writer of printer contexts against cairo's PDF output of the
// same drawing: poppler's tools read the same words at the same places,
// the same fonts, and the pages look the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"

namespace platform::gdi {
namespace text_writer_test {
namespace {

using testing_support::command_output;

bool have_pdf_tools() {
  for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm", "qpdf", "compare"}) {
    if (command_output(std::string("command -v ") + tool).empty()) return false;
  }
  return true;
}

struct PrinterDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using Printer = std::unique_ptr<DeviceContext, PrinterDeleter>;

Printer printer() {
  PrinterPage page;
  page.sheet_width = 5100;
  page.sheet_height = 6600;
  page.dpi_x = page.dpi_y = 600;
  page.offset_x = page.offset_y = 150;  // the printable area a quarter inch into the sheet
  page.printable_width = 4800;
  page.printable_height = 6300;
  return Printer(DeviceContext::create_printer(page));
}

// A document drawn by `draw` (which ends its pages), with the text writer
// or with cairo alone; the end_doc answer in `ended`.
std::string document(bool writer, const std::function<void(DeviceContext&)>& draw, int* ended = nullptr) {
  Printer dc = printer();
  if (dc == nullptr) return {};
  if (writer) {
    // The writer's own tests hold also in a run that leaves the GDI print
    // documents to cairo (COBPLAT_GDI_TEXT_WRITER=0).
    testing_support::ScopedEnv own_writer("COBPLAT_GDI_TEXT_WRITER", nullptr);
    EXPECT_TRUE(dc->use_text_writer());
  }
  std::string bytes;
  dc->start_doc([&](std::string_view b) {
    bytes.append(b);
    return 0;
  });
  draw(*dc);
  int answer = dc->end_doc();
  if (ended != nullptr) *ended = answer;
  return bytes;
}

class TempPdf {
 public:
  explicit TempPdf(const std::string& bytes) {
    char name[] = "/tmp/text_pdf_writerXXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempPdf() {
    if (std::getenv("TEXT_PDF_WRITER_KEEP") != nullptr) return;
    std::remove(path_.c_str());
    command_output("rm -f '" + path_ + "'-*.png");
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What poppler reads: the words with their boxes, the page as laid out and
// the fonts (less their subset tags and object numbers).
struct Reading {
  std::string words;
  std::string layout;
  std::string fonts;
  bool sound = false;
};

Reading read(const TempPdf& pdf) {
  Reading r;
  std::string q = "'" + pdf.path() + "'";
  r.words = command_output("pdftotext -bbox " + q + " - 2>/dev/null | grep '<word'");
  r.layout = command_output("pdftotext -layout " + q + " - 2>/dev/null");
  r.fonts = command_output("pdffonts " + q + " | tail -n +3 | sed 's/^[A-Z]\\{6\\}+//' | cut -c1-72");
  r.sound = command_output("qpdf --check " + q + " 2>&1").find("No syntax or stream encoding errors") != std::string::npos;
  return r;
}

// Pixels of page `page` at 150 dots an inch that differ by more than a
// tenth of the range.
std::string differing_pixels(const TempPdf& a, const TempPdf& b, int page) {
  std::string p = std::to_string(page);
  for (const TempPdf* pdf : {&a, &b}) {
    command_output("pdftoppm -r 150 -f " + p + " -l " + p + " -png -singlefile '" + pdf->path() + "' '" + pdf->path() +
              "-" + p + "'");
  }
  return command_output("compare -metric AE -fuzz 10% '" + a.path() + "-" + p + ".png' '" + b.path() + "-" + p +
                   ".png' null: 2>&1");
}

struct Face {
  const char* name;
  int32_t height;  // device pixels, character height
  int32_t weight;
  bool italic = false;
};

// Draws `text` (UTF-16) at (x, y) in `face`, each unit `pitch` pixels on.
void spaced(DeviceContext& dc, const Face& face, int32_t x, int32_t y, std::u16string_view text, int32_t pitch) {
  Font::Description d;
  d.face = face.name;
  d.height = -face.height;
  d.weight = face.weight;
  d.italic = face.italic;
  Font* font = create_font(d);
  Object* previous = dc.select(font);
  std::vector<int32_t> advances(text.size(), pitch);
  EXPECT_TRUE(dc.text_out_spaced({x, y}, text, advances.data()));
  dc.select(previous);
  delete_object(font);
}

struct Case {
  const char* what;
  Face face;
  std::u16string text;
  int32_t pitch;
  bool opaque;
  Color color;
  // A bold fontconfig makes: cairo writes a font of its own outlines where
  // the writer strokes the face's own glyphs, so fonts, the heights of the
  // glyph boxes and a few edge pixels differ.
  bool made_bold = false;
  // CFF outlines: cairo writes a simple font where the writer writes the
  // whole face as one CID font; the name is the same.
  bool cff = false;
};

std::string without_heights(const std::string& words) {
  std::string out;
  size_t at = 0;
  while (at < words.size()) {
    size_t y = words.find(" yMin=", at);
    if (y == std::string::npos) break;
    size_t x_max = words.find(" xMax=", y);
    size_t y_max = words.find(" yMax=", x_max);
    size_t end = words.find('>', y_max);
    out += words.substr(at, y - at) + words.substr(x_max, y_max - x_max);
    at = end;
  }
  return out + words.substr(at);
}

TEST(TextPdfWriter, ReadsAsCairosDocumentOfTheSameText) {
  if (!have_pdf_tools()) GTEST_SKIP() << "poppler-utils, qpdf or ImageMagick missing";
  const Case cases[] = {
      {"fixed pitch, spaced out", {"Liberation Mono", 58, 400}, u"000001 CUSTOMER-000007  INVOICE (13) \\ AMOUNT",
       60, false, kBlack},
      {"proportional, narrower than the face", {"DejaVu Sans", 83, 400}, u"Wimbledon ÄÖÜ € – “quoted” ĀĒĪ", 38, false,
       kBlack},
      {"national characters", {"IPAGothic", 100, 400}, u"日本語の帳票ABC", 100, false, kBlack},
      {"characters the face lacks", {"Liberation Mono", 58, 400}, u"A日B\U0001F600C", 60, false, kBlack},
      {"bold drawn by the face itself", {"Liberation Mono", 58, 700}, u"TOTAL 1,234.50", 60, false, kBlack},
      {"bold the face lacks", {"IPAGothic", 100, 700}, u"合計 TOTAL", 100, false, kBlack, true},
      {"CFF outlines (OpenType)", {"Nimbus Sans", 83, 400}, u"Wimbledon ÄÖÜ €", 45, false, kBlack, false, true},
      {"a slant the face lacks (upright, as cairo draws it)", {"IPAGothic", 100, 400, true}, u"ITALIC 斜体", 100,
       false, kBlack},
      {"opaque background and a colour", {"DejaVu Sans", 70, 400}, u"RED ON WHITE", 50, true, rgb(200, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto draw = [&](DeviceContext& dc) {
      dc.set_background_opaque(c.opaque);
      dc.set_background_color(rgb(255, 255, 0));
      dc.set_text_color(c.color);
      for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(dc.start_page());
        for (int line = 0; line < 3; ++line) {
          spaced(dc, c.face, 100 + 37 * line, 300 + 100 * line + page, c.text, c.pitch + line);
        }
        ASSERT_EQ(dc.end_page_status(), 0);
      }
    };
    std::string written = document(true, draw);
    std::string drawn = document(false, draw);
    // Cairo's document names cairo as its producer; the writer's does not.
    EXPECT_EQ(written.find("(cairo "), std::string::npos);
    EXPECT_NE(drawn.find("(cairo "), std::string::npos);
    TempPdf ours(written);
    TempPdf cairos(drawn);
    Reading a = read(ours);
    Reading b = read(cairos);
    EXPECT_TRUE(a.sound);
    ASSERT_FALSE(b.words.empty());
    EXPECT_EQ(a.layout, b.layout);
    if (!c.made_bold) {
      EXPECT_EQ(a.words, b.words);
      if (c.cff) {
        EXPECT_EQ(a.fonts.substr(0, a.fonts.find(' ')), b.fonts.substr(0, b.fonts.find(' ')));
      } else {
        EXPECT_EQ(a.fonts, b.fonts);
      }
      EXPECT_EQ(differing_pixels(ours, cairos, 2), "0");
      continue;
    }
    EXPECT_EQ(without_heights(a.words), without_heights(b.words));
    EXPECT_NE(a.fonts.find("IPAGothic"), std::string::npos) << a.fonts;
    // Edge pixels only: the page at 150 dots an inch has 2.1 million.
    EXPECT_LT(std::stol(differing_pixels(ours, cairos, 2)), 4000);
  }
}

// Drawing other than spaced text on the first page hands the page to cairo:
// the document is cairo's; after a page has ended it cannot, and the page
// end and the document end fail.
// The places of the characters of a word as `pdftotext -bbox` reads them:
// the middle of each character's box, in points.
struct Spot {
  double x, y;
};
std::vector<Spot> character_spots(const std::string& words) {
  std::vector<Spot> spots;
  for (size_t at = 0; (at = words.find("<word ", at)) != std::string::npos; ++at) {
    auto value = [&](const char* name) { return std::stod(words.substr(words.find(name, at) + std::strlen(name))); };
    const double x0 = value("xMin=\""), x1 = value("xMax=\""), y0 = value("yMin=\""), y1 = value("yMax=\"");
    const size_t text = words.find('>', at) + 1;
    const size_t n = words.find('<', text) - text;
    // A turned word is one box: its characters share it evenly along the
    // longer side.
    for (size_t i = 0; i < n; ++i) {
      const double f = (i + 0.5) / static_cast<double>(n);
      spots.push_back(x1 - x0 >= y1 - y0 ? Spot{x0 + f * (x1 - x0), (y0 + y1) / 2} : Spot{(x0 + x1) / 2, y0 + f * (y1 - y0)});
    }
  }
  return spots;
}

// A font's escapement turns spaced text: each character one advance on
// along the turned baseline, with the text writer and with cairo alike.
TEST(TextPdfWriter, TurnedTextRunsAlongItsTurnedBaseline) {
  if (!have_pdf_tools()) GTEST_SKIP() << "poppler-utils, qpdf or ImageMagick missing";
  struct Turn {
    int32_t escapement;
    double dx, dy;  // points from one character to the next
  } turns[] = {{0, 14.4, 0}, {900, 0, -14.4}, {1800, -14.4, 0}, {2700, 0, 14.4}};
  for (const Turn& t : turns) {
    for (const bool writer : {true, false}) {
      SCOPED_TRACE(std::to_string(t.escapement) + (writer ? " writer" : " cairo"));
      const TempPdf pdf(document(writer, [&](DeviceContext& dc) {
        Font::Description d;
        d.face = "DejaVu Sans Mono";
        d.height = -100;
        d.weight = 400;
        d.escapement = d.orientation = t.escapement;
        Font* font = create_font(d);
        Object* previous = dc.select(font);
        const std::u16string text = u"ABCD";
        std::vector<int32_t> advances(text.size(), 120);
        EXPECT_TRUE(dc.text_out_spaced({2000, 3000}, text, advances.data()));
        dc.select(previous);
        delete_object(font);
        dc.end_page();
      }));
      const std::string words = read(pdf).words;
      const std::vector<Spot> spots = character_spots(words);
      ASSERT_EQ(spots.size(), 4u) << words;
      for (size_t i = 1; i < spots.size(); ++i) {
        EXPECT_NEAR(spots[i].x - spots[i - 1].x, t.dx, 1.5) << words;
        EXPECT_NEAR(spots[i].y - spots[i - 1].y, t.dy, 1.5) << words;
      }
    }
  }
}

TEST(TextPdfWriter, OtherDrawingOnTheFirstPageLeavesTheDocumentToCairo) {
  if (!have_pdf_tools()) GTEST_SKIP() << "poppler-utils, qpdf or ImageMagick missing";
  Face face{"Liberation Mono", 58, 400};
  auto draw = [&](DeviceContext& dc) {
    dc.set_background_opaque(false);
    dc.start_page();
    spaced(dc, face, 100, 300, u"BEFORE THE FRAME", 60);
    dc.rectangle({50, 250, 1500, 450});
    spaced(dc, face, 100, 400, u"AFTER THE FRAME", 60);
    EXPECT_EQ(dc.end_page_status(), 0);
    dc.start_page();
    spaced(dc, face, 100, 300, u"PAGE TWO", 60);
    EXPECT_EQ(dc.end_page_status(), 0);
  };
  TempPdf handed(document(true, draw));
  TempPdf cairos(document(false, draw));
  Reading a = read(handed);
  Reading b = read(cairos);
  EXPECT_TRUE(a.sound);
  ASSERT_FALSE(b.words.empty());
  EXPECT_EQ(a.words, b.words);
  EXPECT_EQ(a.layout, b.layout);
  EXPECT_EQ(differing_pixels(handed, cairos, 1), "0");

  int ended = 0;
  std::string late = document(true, [&](DeviceContext& dc) {
    dc.start_page();
    spaced(dc, face, 100, 300, u"PAGE ONE", 60);
    EXPECT_EQ(dc.end_page_status(), 0);
    dc.start_page();
    dc.rectangle({50, 250, 1500, 450});
    EXPECT_EQ(dc.end_page_status(), EIO);
  }, &ended);
  EXPECT_EQ(ended, EIO);
}

TEST(TextPdfWriter, IsTakenOnlyByAnUndrawnPrinterContextAndNotWhenSwitchedOff) {
  Printer dc = printer();
  ASSERT_NE(dc, nullptr);
  dc->rectangle({0, 0, 10, 10});
  EXPECT_FALSE(dc->use_text_writer());
  Printer fresh = printer();
  {
    testing_support::ScopedEnv cairo_only("COBPLAT_GDI_TEXT_WRITER", "0");
    EXPECT_FALSE(fresh->use_text_writer());
  }
  testing_support::ScopedEnv own_writer("COBPLAT_GDI_TEXT_WRITER", nullptr);
  EXPECT_TRUE(fresh->use_text_writer());
  EXPECT_FALSE(fresh->use_text_writer());
  DeviceContext* image = DeviceContext::create_image(10, 10, 96, 96);
  EXPECT_FALSE(image->use_text_writer());
  DeviceContext::destroy(image);
}

// A document without a page ended still has its one (empty) page, as
// cairo's has; pages and size as cairo's.
TEST(TextPdfWriter, ADocumentEndedWithoutPagesHasOneEmptyPage) {
  if (!have_pdf_tools()) GTEST_SKIP() << "poppler-utils, qpdf or ImageMagick missing";
  auto nothing = [](DeviceContext&) {};
  TempPdf ours(document(true, nothing));
  TempPdf cairos(document(false, nothing));
  auto info = [](const TempPdf& pdf) {
    return command_output("pdfinfo '" + pdf.path() + "' | grep -E '^(Pages|Page size):'");
  };
  EXPECT_EQ(info(ours), info(cairos));
  EXPECT_NE(info(ours).find("Pages:           1"), std::string::npos) << info(ours);
  EXPECT_TRUE(read(ours).sound);
}

}  // namespace
}  // namespace text_writer_test
}  // namespace platform::gdi
