// Books of the XLSX device: a sheet per completed page, cell strings with
// their fonts, the output file replaced only by a written book, and the
// statuses of the library's results.
#include <fstream>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"

#include "forms/engine/xlsx/tests/xlsx_fixture.h"

namespace engine_testing {
namespace {

using formengine::XlsxTextField;

TEST_F(XlsxSession, SheetPerPageWithStringsAndFonts) {
  ASSERT_NE(open_xlsx(), -1) << status();
  // The trial book at the open left nothing behind.
  EXPECT_TRUE(folder_files().empty());
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  XlsxTextField bold = field(120, 0x02);
  ASSERT_EQ(write(u"Total", 0, 0, bold), 0) << failure();
  XlsxTextField italic = field(90, 0x01);
  italic.full.vertical = 1;
  ASSERT_EQ(write(u"\u65e5\u672c", 3600 * 5, 1200 * 5, italic), 0) << failure();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  // A format left alone by the write's flags keeps the previous one.
  XlsxTextField same = field(300, 0);
  same.format_flags = 0;
  ASSERT_EQ(write(u"two", 0, 0, same), 0) << failure();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  ASSERT_EQ(close_xlsx(), 0) << status();

  EXPECT_EQ(read_book("for ws in wb.worksheets:\n"
                      "  for row in ws.iter_rows():\n"
                      "    for c in row:\n"
                      "      if c.value is not None:\n"
                      "        f = c.font\n"
                      "        print(ws.title, c.coordinate, c.value, f.name, f.sz, bool(f.b), bool(f.i))\n"),
            "Sheet1 A1 Total \uff2d\uff33 \u660e\u671d 12.0 True False\n"
            "Sheet1 F6 \u65e5\u672c @\uff2d\uff33 \u660e\u671d 9.0 False True\n"
            "Sheet2 A1 two @\uff2d\uff33 \u660e\u671d 9.0 False True\n");
  EXPECT_NE(run("unzip -t '" + output() + "'").find("No errors detected"), std::string::npos);
  EXPECT_NE(run("xlsx2csv -a '" + output() + "'").find("Total"), std::string::npos);
}

TEST_F(XlsxSession, StreamEmphasisFontKindsAndVerticalWritingReachTheCellFonts) {
  ASSERT_NE(open_xlsx(), -1) << status();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  // Each text of the command stream (code 99) after its attributes: the
  // emphasis (10: 2 bold, 1 italic), the full-width font kind (14: 1 for a
  // bold field, Gothic), the half-width one (12: 1 OCR), vertical writing
  // of the half-width (28) or full-width (29) class and the character
  // class (8: 2 half-width only, 0 both, whose cell takes the full-width
  // attributes). Every line starts from the field attributes' reset.
  struct Line { const char* text; std::vector<std::pair<uint8_t, int32_t>> codes; };
  const Line lines[] = {{"BOLD", {{10, 2}}},
                        {"ITALIC", {{10, 1}}},
                        {"UP", {{8, 2}, {28, 90}}},
                        {"BOTH", {{8, 2}, {10, 2}, {28, 90}}},
                        {"GOTHIC", {{14, 1}}},
                        {"OCR", {{12, 1}}},
                        {"MIXED", {{8, 0}, {29, 90}}},
                        {"HALF", {{8, 2}, {29, 90}}},
                        {"PLAIN", {}}};
  formengine::Zelct* session = block(handle_);
  int32_t y = 0;
  for (const Line& l : lines) {
    std::vector<uint8_t> stream;
    for (const auto& [code, value] :
         {std::pair<uint8_t, int32_t>{8, 0}, {10, 0}, {12, 0}, {14, 0}, {28, 0}, {29, 0}, {20, y}, {17, 0}})
      formengine::put_value_record(stream, code, value);
    for (const auto& [code, value] : l.codes) formengine::put_value_record(stream, code, value);
    formengine::put_counted_record(stream, 99, l.text, static_cast<uint32_t>(std::strlen(l.text)));
    ASSERT_EQ(zqfwr000_write(ctx(), session->ditbl, &session->work, stream.data(), static_cast<uint32_t>(stream.size())),
              0) << l.text << " " << failure();
    y += 2400 * 5;
  }
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  ASSERT_EQ(close_xlsx(), 0) << status();
  EXPECT_EQ(read_book("ws = wb.worksheets[0]\n"
                      "for c in sorted((c for row in ws.iter_rows() for c in row if c.value is not None), key=lambda c: c.row):\n"
                      "  print(c.value, bool(c.font.b), bool(c.font.i), c.font.name)\n"),
            "BOLD True False \uff2d\uff33 \u660e\u671d\n"
            "ITALIC False True \uff2d\uff33 \u660e\u671d\n"
            "UP False False @\uff2d\uff33 \u660e\u671d\n"
            "BOTH True False @\uff2d\uff33 \u660e\u671d\n"
            "GOTHIC False False \uff2d\uff33 \u30b4\u30b7\u30c3\u30af\n"
            "OCR False False \uff2d\uff33 \u30b4\u30b7\u30c3\u30af\n"
            "MIXED False False @\uff2d\uff33 \u660e\u671d\n"
            "HALF False False \uff2d\uff33 \u660e\u671d\n"
            "PLAIN False False \uff2d\uff33 \u660e\u671d\n");
}

TEST_F(XlsxSession, TextRunsAndBreakMarks) {
  ASSERT_NE(open_xlsx(), -1) << status();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  // An empty run calls nothing; a break mark gives a line feed, its own
  // character only with the keep-break bit.
  ASSERT_EQ(write(u"", 0, 0, field()), 0);
  EXPECT_TRUE(recorded("mojix").empty());
  // Hyperlink text has no place in the book.
  const int32_t area[4] = {0, 0, 100, 100};
  EXPECT_EQ(route(formengine::DeviceRoutine::zqfchrspl_linktext, area, sizeof area), 0);
  EXPECT_TRUE(recorded("link").empty());
  ASSERT_EQ(write(u"a|b", 0, 0, field(), 0, {1}), 0);
  ASSERT_EQ(write(u"c|d", 0, 2400 * 5, field(), 1, {1}), 0);
  // A text past the text buffer fails whole, nothing handed on.
  const std::u16string longest(16385, u'x');
  EXPECT_EQ(write(longest, 0, 4800 * 5, field()), -1);
  EXPECT_EQ(failure(), "9M 3767");
  EXPECT_EQ(recorded("mojix").size(), 2u);
  ASSERT_EQ(write(std::u16string(16384, u'y'), 0, 4800 * 5, field()), 0) << failure();
  // Alignment and turned text reach the cell's alignment (turned
  // clockwise: the book's rotation 180).
  XlsxTextField right = field();
  right.align_flags = 0x01;
  ASSERT_EQ(write(u"r", 0, 7200 * 5, right), 0) << failure();
  XlsxTextField turned = field();
  turned.rotation = 3;
  ASSERT_EQ(write(u"t", 3600 * 5, 7200 * 5, turned), 0) << failure();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  ASSERT_EQ(close_xlsx(), 0) << status();
  EXPECT_EQ(read_book("ws = wb.worksheets[0]\nprint(repr(ws['A1'].value), repr(ws['A11'].value), len(ws['A21'].value))\n"
                      "a = lambda c: (ws[c].alignment.horizontal, ws[c].alignment.vertical, ws[c].alignment.textRotation)\n"
                      "print(a('A31'), a('F31'))\n"),
            "'a\\nb' 'c|\\nd' 16384\n('right', 'top', 0) ('left', 'top', 180)\n");
}

TEST_F(XlsxSession, CellFormatsOfWrites) {
  ASSERT_NE(open_xlsx(), -1) << status();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  struct Case {
    const char* name;
    void (*set)(XlsxTextField&);
    const char* expected;  // font, size, alignment and cell kind as the call record gives them
  } cases[] = {
      {"left by 0x20", [](XlsxTextField& f) { f.align_flags = 0x20; }, "font=\uff2d\uff33 \u660e\u671d size=105 bold=0 italic=0 align=1/1 kind=0"},
      {"spread", [](XlsxTextField& f) { f.align_flags = 0x10; }, "align=7/1"},
      {"centred", [](XlsxTextField& f) { f.align_flags = 0x04; }, "align=2/1"},
      {"0x02 in mode 1", [](XlsxTextField& f) { f.align_flags = 0x02; f.align_mode = 1; }, "align=3/1"},
      {"0x02 in mode 0", [](XlsxTextField& f) { f.align_flags = 0x02; }, "align=1/1"},
      {"right", [](XlsxTextField& f) { f.align_flags = 0x01; }, "align=3/1"},
      {"turned 1, 0x20", [](XlsxTextField& f) { f.rotation = 1; f.align_flags = 0x20; }, "align=1/2"},
      {"turned 1, centred", [](XlsxTextField& f) { f.rotation = 1; f.align_flags = 0x04; }, "align=1/0"},
      {"turned 1, 0x02 mode 1", [](XlsxTextField& f) { f.rotation = 1; f.align_flags = 0x02; f.align_mode = 1; }, "align=1/1"},
      {"turned 3, right", [](XlsxTextField& f) { f.rotation = 3; f.align_flags = 0x01; }, "align=1/2"},
      {"turned 3, none", [](XlsxTextField& f) { f.rotation = 3; }, "align=1/1"},
      {"Gothic, vertical", [](XlsxTextField& f) { f.gothic = 1; f.full.vertical = 1; }, "font=@\uff2d\uff33 \u30b4\u30b7\u30c3\u30af "},
      {"OCR drops the @", [](XlsxTextField& f) { f.ocr = 1; f.full.vertical = 1; }, "font=\uff2d\uff33 \u30b4\u30b7\u30c3\u30af "},
      {"single-byte class", [](XlsxTextField& f) { f.class_word = 2; f.half.size = 80; f.half.emphasis = 3; }, "size=80 bold=1 italic=1"},
      {"number cell", [](XlsxTextField& f) { f.item.item_class = 1; f.item.option = 1; }, "kind=2"},
      {"number field", [](XlsxTextField& f) { f.item.item_class = 2; f.item.subkind = 1; }, "kind=1"},
      {"text field", [](XlsxTextField& f) { f.item.item_class = 2; f.item.subkind = 2; }, "kind=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_.file("record.log"));
    XlsxTextField f = field();
    c.set(f);
    ASSERT_EQ(write(u"v", 0, 0, f), 0) << failure();
    const std::vector<std::string> calls = recorded("mojix");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(c.expected), std::string::npos) << calls[0];
  }
  // The field's own face, in the session's code.
  std::snprintf(block(handle_)->work.kanji_face, sizeof block(handle_)->work.kanji_face, "IPAGothic");
  std::filesystem::remove(dir_.file("record.log"));
  ASSERT_EQ(write(u"v", 0, 0, field()), 0) << failure();
  EXPECT_NE(recorded("mojix").at(0).find("font=IPAGothic size="), std::string::npos) << recorded("mojix").at(0);
}

TEST_F(XlsxSession, CellInformationReachesTheBook) {
  env("cells=1\n");
  ASSERT_NE(open_xlsx(), -1) << status();
  EXPECT_EQ(device()->takes_cells, 1);
  formengine::ControlOutput& control = ditbl()->control;
  const uint16_t length = 3;
  std::memcpy(control.cell_info, &length, 2);
  std::memcpy(control.cell_info + 2, "abc", 3);
  control.cell_info_present = 1;
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0) << failure();
  EXPECT_EQ(recorded("cell"), std::vector<std::string>{"cell 3"});
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0) << failure();
  // The sheet grid the engine made for the page comes first: positions
  // fall into its cells, past its end into cells of the fixed size.
  const std::string grid = "XLSX-CELLBASEW=720\nXLSX-SHEETCOLUMN=720,1440,360,\nXLSX-SHEETLINE=240,480,\n";
  std::vector<uint8_t> text(2 + grid.size());
  text[0] = static_cast<uint8_t>(grid.size());
  std::memcpy(text.data() + 2, grid.data(), grid.size());
  ditbl()->xlsx_grid.text = text.data();
  ditbl()->xlsx_grid.text_size = static_cast<uint32_t>(text.size());
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0) << failure();
  EXPECT_EQ(recorded("cell").back(), "cell " + std::to_string(grid.size()));
  ASSERT_EQ(write(u"g", 820 * 5, 250 * 5, field()), 0) << failure();
  ASSERT_EQ(write(u"h", 2600 * 5, 1000 * 5, field()), 0) << failure();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0) << failure();
  // A grid that is damaged is refused with the cell status.
  const std::string damaged = "XLSX-SHEETLINE=240,x,\n";
  text.assign(2 + damaged.size(), 0);
  text[0] = static_cast<uint8_t>(damaged.size());
  std::memcpy(text.data() + 2, damaged.data(), damaged.size());
  ditbl()->xlsx_grid.text = text.data();
  ditbl()->xlsx_grid.text_size = static_cast<uint32_t>(text.size());
  EXPECT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), -1);
  EXPECT_EQ(failure(), "9M 3763");
  ditbl()->xlsx_grid.text = nullptr;
  ditbl()->xlsx_grid.text_size = 0;
  ASSERT_EQ(close_xlsx(), 0) << status();
  // A column of an inch: 96 pixels, 13.71 characters and the cell's
  // padding as the book stores it; a row of 480 is 24 points.
  EXPECT_EQ(read_book("ws = wb.worksheets[1]\n"
                      "print(ws['B2'].value, ws['D4'].value, round(ws.column_dimensions['B'].width, 2),\n"
                      "      ws.row_dimensions[2].height)\n"),
            "g h 14.43 24.0\n");
}

TEST_F(XlsxSession, AbandonedBookIsDiscarded) {
  std::ofstream(output()) << "earlier";
  ASSERT_NE(open_xlsx(), -1) << status();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  ASSERT_EQ(write(u"x", 0, 0, field()), 0);
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  EXPECT_EQ(route(formengine::DeviceRoutine::zqstm_xlsxclose), 0);
  // The abandoning released the device.
  block(handle_)->device_work = nullptr;
  EXPECT_EQ(recorded("gogo").back().substr(0, 7), "gogo 1 ");
  EXPECT_EQ(testing_support::read_file(output()), "earlier");
}

TEST_F(XlsxSession, StartCodeKindOfTheSessionCode) {
  struct Case {
    uint8_t code;
    const char* kind;
  } cases[] = {{1, "1"}, {2, "3"}, {16, "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::filesystem::remove(dir_.file("record.log"));
    openblk_.head[0] = c.code;
    ASSERT_NE(open_xlsx(), -1) << status();
    const std::vector<std::string> starts = recorded("initFL");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], std::string("initFL ") + c.kind + " " + dir_.file("stream.env"));
    close_xlsx();
  }
}

TEST_F(XlsxSession, EarlierOutputStaysUnlessABookIsWritten) {
  struct Case {
    const char* name;
    const char* env;
    bool page;
    bool cancel;
    bool open_fails;
  } cases[] = {
      {"no sheet", "", false, false, false},
      {"cancelled", "", true, true, false},
      {"write fails", "fail=gogo:2:-4\n", true, false, false},
      {"trial fails", "fail=gogo:1:-4\n", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(output()) << "earlier";
    env(c.env);
    if (c.open_fails) {
      EXPECT_EQ(open_xlsx(), -1);
      EXPECT_EQ(status(), "18");
    } else {
      ASSERT_NE(open_xlsx(), -1) << status();
      if (c.page) {
        ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
        ASSERT_EQ(write(u"x", 0, 0, field()), 0);
        ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
      }
      if (c.cancel) {
        ASSERT_EQ(ZelpCancelLib(handle_, &ctl_), 0) << status();
      }
      close_xlsx();
      const std::vector<std::string> ends = recorded("gogo");
      ASSERT_EQ(ends.size(), 2u);
      EXPECT_EQ(ends[1].substr(0, 7), c.page && !c.cancel ? "gogo 0 " : "gogo 1 ");
    }
    EXPECT_EQ(testing_support::read_file(output()), "earlier");
    EXPECT_EQ(folder_files(), std::vector<std::string>{"out.doc"});
    std::filesystem::remove(dir_.file("record.log"));
  }
}

TEST_F(XlsxSession, StatusesOfLibraryResults) {
  // Calls counted from the library's load: the trial book takes the first
  // initFL, bsht, esht and gogo.
  struct Case {
    const char* fail;
    const char* step;
    const char* expected;
  } cases[] = {
      {"initFL:1:-4", "open", "18 19985"},   {"initFL:2:-3", "open", "21 19986"},
      {"bsht:1:-23", "open", "9M 19985"},    {"esht:1:-7", "open", "9M 19985"},
      {"bsht:2:-22", "pgctl", "X1 20145"},   {"bsht:2:-4", "pgctl", "9M 3764"},
      {"esht:2:-23", "pgset", "X2 20146"},   {"esht:2:-4", "pgset", "18 20144"},
      {"mojix:1:-3", "write", "21 3767"},    {"mojix:1:-23", "write", "X2 20148"},
      {"part:1:-22", "part", "X1 20147"},    {"part:1:-3", "part", "21 3766"},
      {"lnesx:1:-3", "line", "21 3833"},     {"lnesx:1:-9", "line", "9M 3826"},
      {"rectx:1:-3", "box", "21 3834"},      {"rectx:1:-9", "box", "9M 3827"},
      {"gogo:2:-23", "close", "X2 20000"},   {"gogo:2:-22", "close", "X1 20000"},
      {"gogo:2:-3", "close", "21 20001"},    {"gogo:2:-9", "close", "9M 20001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    std::filesystem::remove(dir_.file("record.log"));
    std::filesystem::remove(output());
    env(std::string("fail=") + c.fail + "\n");
    const std::string step = c.step;
    if (step == "open") {
      EXPECT_EQ(open_xlsx(), -1);
      EXPECT_EQ(status() + " " + std::to_string(detail()), c.expected);
      continue;
    }
    ASSERT_NE(open_xlsx(), -1) << status();
    int32_t result = route(formengine::DeviceRoutine::zqstm_pgctl);
    if (step != "pgctl") {
      ASSERT_EQ(result, 0) << failure();
      const formengine::XlsxPartitionInfo part{0, -1, 10000};
      formengine::PdfLineRequest line{};
      line.style.kind = 2;
      line.x2 = 5000;
      formengine::PdfBoxRequest box{};
      box.border.kind = 2;
      box.border_kind = 1;
      box.x2 = box.y2 = 5000;
      if (step == "pgset") result = route(formengine::DeviceRoutine::zqstm_pgset);
      if (step == "write" || step == "close") result = write(u"x", 0, 0, field());
      if (step == "part") result = route(formengine::DeviceRoutine::zqstm_SetPartition, &part, sizeof part);
      if (step == "line") result = route(formengine::DeviceRoutine::zqfvd_stmksn, &line, sizeof line);
      if (step == "box") result = route(formengine::DeviceRoutine::zqfvd_stmbox, &box, sizeof box);
      if (step == "close") {
        ASSERT_EQ(result, 0) << failure();
        ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0) << failure();
        EXPECT_EQ(close_xlsx(), -1);
        EXPECT_EQ(status() + " " + std::to_string(detail()), c.expected);
        EXPECT_FALSE(std::filesystem::exists(output()));
        continue;
      }
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(failure(), c.expected);
    // A sheet the book ends with -23 still counts: the book is written.
    if (std::string(c.fail) == "esht:2:-23") {
      EXPECT_EQ(close_xlsx(), 0) << status();
      EXPECT_TRUE(std::filesystem::exists(output()));
    }
    if (handle_ != -1) close_xlsx();
  }
}

TEST_F(XlsxSession, LibraryOfTheStreamKind) {
  struct Case {
    const char* stream;
    const char* library;
  } cases[] = {{"XLSX", "libxlsxbook.so"}, {"XLSX-P", "libxlsxoutput.so"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    ASSERT_NE(open_xlsx(c.stream), -1) << status();
    EXPECT_EQ(ditbl()->prinf->x_resolution, 1440);
    EXPECT_EQ(ditbl()->prinf->y_resolution, 1440);
    EXPECT_NE(testing_support::read_file("/proc/self/maps").find(c.library), std::string::npos);
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    EXPECT_EQ(close_xlsx(), 0) << status();
    EXPECT_TRUE(std::filesystem::exists(output()));
  }
}

TEST_F(XlsxSession, StartAndOutputFilesThatCannotBeUsed) {
  std::filesystem::create_directory(dir_.file("locked"));
  std::filesystem::permissions(dir_.file("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  struct Case {
    std::string file;
    const char* expected;
  } cases[] = {
      {"relative.xlsx", "10"},
      {dir_.file("locked/out.xlsx"), "18"},
      {dir_.file("missing/out.xlsx"), "18"},
  };
  // A start file the library cannot read is its file failure.
  std::ofstream(dir_.file("stream.env")) << "column=wide\n";
  EXPECT_EQ(open_xlsx(), -1);
  EXPECT_EQ(status() + " " + std::to_string(detail()), "18 19985");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 40));
    env();
    EXPECT_EQ(open_plain("STREAM XLSX\nSTREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + c.file + "\n"), -1);
    EXPECT_EQ(status(), c.expected);
  }
}

}  // namespace
}  // namespace engine_testing
