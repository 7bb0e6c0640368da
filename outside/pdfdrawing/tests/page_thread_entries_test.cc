// The library's calls with the pages drawn on their own thread against the
// same calls drawn as they come (COBPLAT_PDF_DRAWING_THREAD=0): the same
// document, byte for byte, through texts at places of their own, a box
// between the texts of a page (a call that waits for the thread) and a made
// bold run that hands the document to cairo; and a text the drawing fails
// on, whose failure the next call that can return it returns once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "forms/engine/pdf/pdf_library.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

using namespace formengine;

extern "C" {
int32_t meta2pdf_start(void* context, int32_t mode, const char* start, int32_t extended);
int32_t META2PDF_bpag(void* context, int32_t page, const double* matrix, double width, double height);
int32_t META2PDF_epag(void* context);
int32_t META2PDF_moji2(void* context, const Meta2PdfTextAttr* attributes, const Meta2PdfPosition* position,
                       const Meta2PdfText* text);
int32_t META2PDF_rect(void* context, const Meta2PdfLineAttr* line, const Meta2PdfFillAttr* fill,
                      const Meta2PdfPosition* first, const Meta2PdfPosition* second);
int32_t META2PDF_gogo(void* context, const char* file);
}

namespace {

constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
// "漢字AB" in Shift JIS, 0x00 before each one-byte code.
const uint8_t kText[] = {0x8A, 0xBF, 0x8E, 0x9A, 0x00, 'A', 0x00, 'B'};

class PageThreadEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library's own faces (IPA Mincho first), no recording.
    std::ofstream(dir_.file("stream.env")) << "# no recording\n";
  }
  int32_t start() { return meta2pdf_start(context_, 0, dir_.file("stream.env").c_str(), 0); }
  int32_t begin_page(int page) { return META2PDF_bpag(context_, page, kIdentity, 595.276, 841.89); }
  int32_t text(double x, double y, bool bold = false, bool placed = false) {
    Meta2PdfTextAttr attributes{};
    attributes.bold = bold ? 1 : 0;
    attributes.size = 10.5;
    attributes.horizontal_scale = 100;
    attributes.matrix[0] = attributes.matrix[3] = 1;
    attributes.colour_space = 3;
    attributes.pattern = -1;
    const Meta2PdfPosition position{x, y};
    Meta2PdfPosition places[4];
    for (int i = 0; i < 4; ++i) places[i] = {x + 14.0 * i, y};
    const Meta2PdfText content{kPdfTextTwoBytes, sizeof kText, kText, placed ? places : nullptr};
    return META2PDF_moji2(context_, &attributes, &position, &content);
  }
  int32_t box(double y) {
    Meta2PdfLineAttr line{};
    line.width = 1;
    line.colour_space = 3;
    line.pattern = 0;
    Meta2PdfFillAttr fill{0, 3, {0.8, 0.8, 0.8}};
    const Meta2PdfPosition first{60, y}, second{300, y + 40};
    return META2PDF_rect(context_, &line, &fill, &first, &second);
  }
  int32_t write(const std::string& name) { return META2PDF_gogo(context_, dir_.file(name).c_str()); }

  // The document of two pages, written into `name`.
  void two_pages(const std::string& name) {
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(begin_page(1), 0);
    for (int line = 0; line < 30; ++line) ASSERT_EQ(text(72, 780 - 20.0 * line, false, line % 3 == 0), 0);
    ASSERT_EQ(box(400), 0);
    ASSERT_EQ(text(72, 410), 0);
    ASSERT_EQ(META2PDF_epag(context_), 0);
    ASSERT_EQ(begin_page(2), 0);
    ASSERT_EQ(text(72, 780), 0);
    ASSERT_EQ(text(72, 760, true), 0);
    ASSERT_EQ(text(72, 740, false, true), 0);
    ASSERT_EQ(META2PDF_epag(context_), 0);
    ASSERT_EQ(write(name), 0);
  }
  // The file without the date cairo puts in the document's information.
  std::string without_dates(const std::string& name) {
    return std::regex_replace(testing_support::read_file(dir_.file(name)), std::regex(R"(/CreationDate \([^)]*\))"),
                              "");
  }

  testing_support::TempDir dir_;
  alignas(8) char context_[32] = {};
};

TEST_F(PageThreadEntries, TheSameDocumentAsTheCallsDrawnAsTheyCome) {
  two_pages("threaded.pdf");
  {
    testing_support::ScopedEnv as_they_come("COBPLAT_PDF_DRAWING_THREAD", "0");
    two_pages("unthreaded.pdf");
  }
  const std::string threaded = without_dates("threaded.pdf");
  ASSERT_GT(threaded.size(), 1000u);
  EXPECT_EQ(threaded, without_dates("unthreaded.pdf"));
}

TEST_F(PageThreadEntries, AFailedDrawingIsReturnedOnceByALaterCall) {
  // A place cairo cannot move to: the drawing fails (-3).
  const double nowhere = INFINITY;
  {
    testing_support::ScopedEnv as_they_come("COBPLAT_PDF_DRAWING_THREAD", "0");
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(begin_page(1), 0);
    EXPECT_EQ(text(nowhere, 700), -3);
    EXPECT_EQ(META2PDF_epag(context_), 0);
    EXPECT_EQ(write("unthreaded.pdf"), 0);
  }
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(begin_page(1), 0);
  // Drawn behind the call: the page's end or the write returns it.
  EXPECT_EQ(text(nowhere, 700), 0);
  const int32_t end = META2PDF_epag(context_);
  const int32_t written = write("threaded.pdf");
  EXPECT_EQ(end + written, -3) << "page end " << end << ", write " << written;
  EXPECT_TRUE(end == 0 || written == 0);
  EXPECT_GT(testing_support::read_file(dir_.file("threaded.pdf")).size(), 0u);
}

}  // namespace
