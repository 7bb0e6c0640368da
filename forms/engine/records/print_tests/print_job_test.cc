// An invoice-like job through printapi into a PDF: a heading group, detail
// groups advancing line by line, a total after a page break; the pages and
// words read back with poppler.
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace {

using print_testing::PrintJob;

TEST_F(PrintJob, InvoicePages) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("first.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  ASSERT_EQ(write(job, "PW", "DETAIL", "P005", "APPLE 120"), 0) << status();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(write(job, "PW", "DETAIL", "A001", "PEAR" + std::to_string(i) + " " + std::to_string(10 + i)), 0)
        << status();
  ASSERT_EQ(write(job, "PW", "TOTAL", "APAG", "163"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string first = words("first.pdf");
  EXPECT_NE(run("pdfinfo '" + dir_.file("first.pdf") + "'").find("Pages:           2"), std::string::npos);
  // Each detail a line below the last, from line 5 (from 0: 4).
  struct Placed { const char* text; int page; int32_t line; int32_t column; };
  for (const Placed& p : std::initializer_list<Placed>{{"INVOICE", 1, 1, 10}, {"APPLE", 1, 4, 2}, {"120", 1, 4, 40},
                                                       {"PEAR0", 1, 5, 2}, {"10", 1, 5, 40}, {"PEAR2", 1, 7, 2},
                                                       {"12", 1, 7, 40}, {"163", 2, 0, 40}}) {
    const Word w = word(first, p.text);
    EXPECT_EQ(w.page, p.page) << p.text;
    EXPECT_EQ(static_cast<int32_t>((w.y * 100 - 1417 + 1) / 1200), p.line) << p.text;
    EXPECT_NEAR(w.x * 100 - 1417, p.column * 720 + (720 - 525) / 2.0, 1) << p.text;
  }
}

TEST_F(PrintJob, PicturesNamedByTheRecord) {
  // A 2 by 2 black picture: a 24-bit BMP of 70 bytes.
  std::string bmp = "BM";
  auto put32 = [&bmp](uint32_t v) { for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>(v >> (8 * i))); };
  put32(70), put32(0), put32(54), put32(40), put32(2), put32(2);
  bmp += std::string("\x01\x00\x18\x00", 4);
  put32(0), put32(16), put32(2835), put32(2835), put32(0), put32(0);
  bmp += std::string(16, '\0');
  const std::string picture = dir_.file("logo.bmp");
  std::ofstream(picture, std::ios::binary) << bmp;
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("pictures.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  std::string named = picture;
  named.resize(40, ' ');
  ASSERT_EQ(write(job, "  ", "LOGO", "    ", named, "PICTURES"), 0) << status();
  // A blank name draws nothing and is no error.
  ASSERT_EQ(write(job, "  ", "LOGO", "    ", std::string(40, ' '), "PICTURES"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string list = run("pdfimages -list '" + dir_.file("pictures.pdf") + "'");
  // One row after the two heading lines: a 2 by 2 image on page 1.
  size_t rows = 0;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) rows += line.find(" image ") != std::string::npos;
  EXPECT_EQ(rows, 1u) << list;
  EXPECT_NE(list.find("   1     0 image       2     2"), std::string::npos) << list;
}

}  // namespace
