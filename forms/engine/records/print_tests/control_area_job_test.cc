// A text field ending with its print-control characters, through
// printapi to a PDF: the form's print code (from the definition header's
// bytes 28 and 29) gives the area's length, the area is not printed, a
// style "N" or a suppression mark "X" leaves the field out.
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace {

using print_testing::PrintJob;

// The words of the PDF's pages, in their order, one blank apart.
std::string texts(const std::string& lines) {
  std::string out;
  for (size_t at = 0; (at = lines.find("<word ", at)) != std::string::npos; ++at) {
    const size_t start = lines.find('>', at) + 1;
    out += (out.empty() ? "" : " ") + lines.substr(start, lines.find('<', start) - start);
  }
  return out;
}

TEST_F(PrintJob, ControlAreaLengthByThePrintCode) {
  struct Case {
    uint8_t h28, h29;
    const char* printed;  // the three records' words
  } cases[] = {
      {0x00, 0x00, "ABCDE123 ABCDE N1 ABC12X45"},  // 16: 0x10 alone, no area
      {0x0A, 0x00, "ABC ABC"},                     // 80: 0x10 with 0x40, 5 characters
      {0x08, 0x00, "ABCDE ABC12"},                 // 48: 0x10 with 0x20, 3 characters
      {0x0C, 0x04, "ABCDE123 ABCDE N1 ABC12X45"},  // 6: 0x02 with 0x04, the record's attribute table
      {0x0E, 0x00, "ABCDE123 ABCDE N1 ABC12X45"},  // 68: 0x40 and 0x04 without 0x10
      {0x0C, 0x00, "ABCDE123 ABCDE N1 ABC12X45"},  // 36: 0x20 and 0x04 without 0x10
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string form = "MARKS" + std::to_string(n++), out = form + ".pdf";
    SCOPED_TRACE(testing::Message() << std::hex << int(c.h28) << " " << int(c.h29));
    FormFileBuilder f(0x8C, true, 66, 136);
    f.header8(28, c.h28).header8(29, c.h29);
    f.field({.name = "TEXT", .type = 0x22, .line = 0, .column = 2, .width = 10, .length = 8});
    f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0}});
    ASSERT_GE(f.write(dir_.file("forms/" + form + ".pmd")), 0);
    const intptr_t job = ZelpOpen(&open_, &ctl_, info(out).c_str(), nullptr);
    ASSERT_NE(job, -1) << status();
    // Plain characters at the end; a style "N" at the second place of a
    // 3-character area; a suppression mark "X" at the third place of a
    // 5-character area.
    for (const char* data : {"ABCDE123", "ABCDE N1", "ABC12X45"})
      ASSERT_EQ(write(job, "PW", "DETAIL", "A001", data, form.c_str()), 0) << status();
    ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
    EXPECT_EQ(texts(words(out)), c.printed);
  }
}

}  // namespace
