// Ruled lines, boxes and shading of the XLSX device: the library calls
// they make, and the borders and fills of the book's cells.
#include "forms/engine/xlsx/tests/xlsx_fixture.h"

namespace engine_testing {
namespace {

using formengine::PdfBoxRequest;
using formengine::PdfLineRequest;

// Sends line and box requests through the stream routing to an open XLSX session and checks what
// comes out. Three of the tests compare the library calls in the session's record file, where a
// ruled line reads as kind, width, point count and coordinates. The last one closes the book and
// reads its cells back with openpyxl. Requests are given in engine units and the recorded values
// are a fifth of them, so the default width of 50 is recorded as 10. SetUp must have started a
// page before a test draws.
PdfLineRequest line(uint8_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width = 50) {
  PdfLineRequest line{};
  line.style.kind = kind;
  line.style.width = width;
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  return line;
}

PdfBoxRequest box(uint8_t line_kind, uint16_t border_kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  uint8_t fill = 0, uint8_t density = 0) {
  PdfBoxRequest box{};
  box.border.kind = line_kind;
  box.border.width = 25;
  box.border_kind = border_kind;
  box.fill_pattern = fill;
  box.fill_density = density;
  box.x1 = x1;
  box.y1 = y1;
  box.x2 = x2;
  box.y2 = y2;
  return box;
}

class XlsxDrawing : public XlsxSession {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test draws without a session
    // and a page.
    ASSERT_NE(open_xlsx(), -1) << status();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  }
  // The drawing calls a line or box makes.
  std::vector<std::string> drawn(const PdfLineRequest* ruled, const PdfBoxRequest* outlined) {
    // The record grows over the session, so it is removed first and the result holds the calls of
    // this one request.
    std::filesystem::remove(dir_.file("record.log"));
    // The line wins when both pointers are set; the box is read only when ruled is null.
    const int32_t result = ruled != nullptr ? route(formengine::DeviceRoutine::zqfvd_stmksn, ruled, sizeof *ruled)
                                            : route(formengine::DeviceRoutine::zqfvd_stmbox, outlined, sizeof *outlined);
    EXPECT_EQ(result, 0) << failure();
    // Polyline calls are listed before rectangle calls whatever order they were made in, so an
    // expectation cannot check the order between the two.
    std::vector<std::string> calls = recorded("lnesx");
    for (const std::string& call : recorded("rectx")) calls.push_back(call);
    return calls;
  }
};

TEST_F(XlsxDrawing, RuledLines) {
  // Start 1000 and height 4000 put the bottom edge at 5000, the y of the fourth case: 5000 / 5 =
  // 1000 is pulled up to 999. The other cases lie off that edge and keep their y.
  const formengine::XlsxPartitionInfo part{0, 1000, 4000};
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_SetPartition, &part, sizeof part), 0) << failure();
  struct Case {
    const char* name;
    PdfLineRequest ruled;
    std::vector<std::string> calls;
  } cases[] = {
      {"horizontal, ends ordered, far end back by one", line(2, 5000, 1000, 100, 1000), {"lnesx 1 10 2 20 200 999 200"}},
      {"vertical, dashed", line(4, 700, 900, 700, 100), {"lnesx 2 10 2 140 20 140 179"}},
      {"length of one not shortened", line(7, 0, 50, 5, 50), {"lnesx 4 10 2 0 10 1 10"}},
      {"on the partition's bottom edge", line(9, 0, 5000, 5000, 5000), {"lnesx 6 10 2 0 999 999 999"}},
      {"diagonal skipped", line(2, 0, 0, 500, 500), {}},
  };
  // In the first case x runs from 5000 to 100, which is 1000 to 20 after the division; the ends
  // are swapped and the far one goes back to 999. In the third, 0 to 5 becomes 0 to 1 and stays,
  // as a length of one is not shortened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawn(&c.ruled, nullptr), c.calls);
  }
}

TEST_F(XlsxDrawing, BoxOutlinesByKind) {
  struct Case {
    uint16_t kind;
    std::vector<std::string> calls;
  } cases[] = {
      {1, {"rectx 1 5 fill=0/0/0 0 0 999 499"}},
      {3, {"lnesx 1 5 4 0 499 0 0 999 0 999 499"}},
      {6, {"lnesx 1 5 4 0 0 999 0 999 499 0 499"}},
      {8, {"lnesx 1 5 3 999 499 0 499 0 0"}},
      {10, {"lnesx 1 5 3 999 0 999 499 0 499"}},
      {11, {"lnesx 1 5 2 0 0 0 499", "lnesx 1 5 2 999 0 999 499"}},
      {12, {"lnesx 1 5 2 0 0 999 0", "lnesx 1 5 2 0 499 999 499"}},
      {16, {"lnesx 1 5 2 0 499 999 499"}},
      {2, {}},
      {17, {}},
  };
  // Corners 5000 and 2500 become 4995 and 2495, hence 999 and 499 in the records, and the width of
  // 25 becomes 5. Kinds 2 and 17 draw nothing and still succeed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Corners given the wrong way round; the far ones come back by 5.
    const PdfBoxRequest outlined = box(2, c.kind, 5000, 2500, 0, 0);
    EXPECT_EQ(drawn(nullptr, &outlined), c.calls);
  }
}

TEST_F(XlsxDrawing, ShadingKinds) {
  struct Case {
    uint8_t fill;
    uint8_t density;
    const char* fill_record;
  } cases[] = {
      {10, 0, "0/0/2"}, {1, 0, "5/2/0"}, {4, 0, "3/2/0"}, {9, 0, "1/2/0"},
      // Kind 255 gives a density pattern code, turned into its percentage.
      {255, 239, "2/2/0"}, {255, 247, "5/2/0"}, {255, 1, "0/0/2"}, {0, 0, "0/0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fill) + "/" + std::to_string(c.density));
    // Line kind 0 makes the box shading only, so the rectangle is recorded with line kind 0 and
    // width -1. The three fill numbers are the density, the pattern mark and the solid mark: kind
    // 4 gives 3/2/0, kind 10 gives 0/0/2.
    const PdfBoxRequest shaded = box(0, 1, 0, 0, 5000, 2500, c.fill, c.density);
    EXPECT_EQ(drawn(nullptr, &shaded),
              std::vector<std::string>{std::string("rectx 0 -1 fill=") + c.fill_record + " 0 0 999 499"});
  }
}

TEST_F(XlsxDrawing, BordersAndFillsInTheBook) {
  // The grid: columns of 3600 engine units, rows of 1200.
  const PdfBoxRequest frame = box(2, 1, 0, 0, 7205, 2405);
  ASSERT_EQ(route(formengine::DeviceRoutine::zqfvd_stmbox, &frame, sizeof frame), 0) << failure();
  // A y of 6000 is five rows of 1200 down, so the fill lands in row 6, and x up to 3000 stays
  // inside column A.
  const PdfBoxRequest solid = box(0, 1, 0, 6000, 3000, 7000, 10);
  ASSERT_EQ(route(formengine::DeviceRoutine::zqfvd_stmbox, &solid, sizeof solid), 0) << failure();
  // An x of 7200 is where column C begins. Shading kind 1 has density 5, read back as gray0625,
  // and B6 between the two boxes stays unfilled.
  const PdfBoxRequest pattern = box(0, 1, 7200, 6000, 9000, 7000, 1);
  ASSERT_EQ(route(formengine::DeviceRoutine::zqfvd_stmbox, &pattern, sizeof pattern), 0) << failure();
  // A y of 12000 is ten rows down, the top edge of row 11. The line ends at 7200 / 5 - 1 = 1439,
  // short of column C, so A11 and B11 get the dashed border and C11 none.
  const PdfLineRequest rule = line(4, 0, 12000, 7200, 12000);
  ASSERT_EQ(route(formengine::DeviceRoutine::zqfvd_stmksn, &rule, sizeof rule), 0) << failure();
  // The page's sheet is ended and the session closed before the book is read.
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  ASSERT_EQ(close_xlsx(), 0) << status();
  EXPECT_EQ(read_book("ws = wb.worksheets[0]\n"
                      "b = lambda c: (ws[c].border.top.style, ws[c].border.left.style)\n"
                      "print(b('A1'), b('B1'), b('A2'), b('C1'), b('A3'))\n"
                      "print(ws['A6'].fill.patternType, ws['C6'].fill.patternType, ws['B6'].fill.patternType)\n"
                      "print(b('A11'), b('B11'), b('C11'))\n"),
            "('thin', 'thin') ('thin', None) (None, 'thin') (None, 'thin') ('thin', None)\n"
            "solid gray0625 None\n"
            "('dashed', None) ('dashed', None) (None, None)\n");
  // Beyond what openpyxl reads, the archive itself is tested as a whole.
  EXPECT_NE(run("unzip -t '" + output() + "'").find("No errors detected"), std::string::npos);
}

}  // namespace
}  // namespace engine_testing
