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

}  // namespace
