// The page a form asks for: a form of a paper size of its own (print size
// code 15, its width and height in twips at 386 and 384) gives the PDF
// page its two sides, turned by the form's orientation.
#include <cstring>
#include <string>

#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using FormPage = RecordsSession;

TEST_F(FormPage, TheFormsOwnPaperSidesMakeThePage) {
  struct Case {
    uint8_t orientation;
    const char* size;
  } cases[] = {{0, "288 x 432 pts"}, {1, "432 x 288 pts"}};
  for (const Case& c : cases) {
    FormFileBuilder f = plain_form(30);
    f.field({.name = "T", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4});
    f.group({.name = "ROW", .record = true, .start = 1, .height = 1, .fields = {0}});
    // 4 by 6 inches.
    f.header8(60, 15).header16(386, 5760).header16(384, 8640).header8(61, c.orientation);
    const std::string name = "P" + std::to_string(c.orientation);
    form(name, f);
    open_job();
    ASSERT_EQ(write("  ", "ROW", name.c_str(), "    ", "TEXT"), 0) << status();
    finish();
    const std::string info = pdfinfo(output());
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(info.substr(info.find_first_not_of(' ', at + 10), std::strlen(c.size)), c.size) << int(c.orientation);
  }
}

}  // namespace
}  // namespace records_testing
