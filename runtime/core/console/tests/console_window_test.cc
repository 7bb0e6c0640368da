/*
 * Exercises the console window through QTR1CNSL and checks both the console's own buffer state and
 * the rows drawn on the window's surface. The fixture wraps the calls: display sends one operand
 * with code 8, accept posts keys to the window and then reads with code 16, code 4 closes the
 * window and code 32 ends the console for the process. The first display makes the window, and
 * options are set before it, so tests that vary an option close the window after each case. The
 * later fixture runs the same calls with conversion libraries bound, where the stored bytes differ
 * from the drawn text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window.h"
#include "runtime/core/console/console_window.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using runcore::CONSOLE_WINDOW;
using testing_support::ScopedEnv;
namespace ui = platform::ui;

// The environment settings below are members, so they are in place before SetUp runs and last
// until after TearDown.
class ConsoleWindowTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    rcb_->first_program_name = const_cast<char16_t*>(u"LEDGER");
  }
  // A test may have closed its window already or never made one, so code 4 is sent only for a
  // window that exists; code 32 follows it, since it drops the window class.
  void TearDown() override {
    if (rcb_->console_window != nullptr) QTR1CNSL(rcb_, 4, nullptr);
    QTR1CNSL(pcb_, 32, nullptr);
    CoreTest::TearDown();
  }
  // One DISPLAY UPON CONSOLE operand.
  void display(const std::string& text, uint8_t operand = CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND,
               uint8_t flags = 0) {
    CONSOLE_REQUEST request{};
    request.length = static_cast<uint32_t>(text.size());
    request.size = static_cast<int32_t>(text.size());
    request.data = const_cast<char*>(text.data());
    request.operand = operand;
    request.flags = flags;
    // A fatal assertion inside a helper leaves only the helper; the calling test goes on with its
    // next line.
    ASSERT_EQ(QTR1CNSL(rcb_, 8, &request), 0);
  }
  // Null until the first display and again after code 4, so the pointer must be fetched anew each
  // time; window() below dereferences it and needs an existing console.
  CONSOLE_WINDOW* console() { return static_cast<CONSOLE_WINDOW*>(rcb_->console_window); }
  ui::WindowHandle window() { return static_cast<ui::WindowHandle>(console()->window); }
  // Posts typed keys (UTF-16 units) to the window, then ACCEPTs a field.
  std::string accept(const std::u16string& keys, int32_t field, uint8_t flags = 0, void* completion = nullptr) {
    // Keys can be posted only to an existing window. An empty operand with neither the first nor
    // the last bit makes one without ending a line, so the input still starts on row 0.
    if (console() == nullptr) display("", 0);
    // All keys are queued before the read starts, because the read does not return to the test
    // until the input ends; the keys therefore have to include the Enter that ends it.
    for (char16_t key : keys) ui::post_message(window(), ui::kCharMessage, key, 0);
    // Filled with a character the tests do not type, so that blanks in the result show that the
    // read itself padded the field.
    std::string received(static_cast<size_t>(field), '#');
    CONSOLE_REQUEST request{};
    request.word_0 = completion;
    request.flags = flags;
    request.size = field;
    request.data = received.data();
    EXPECT_EQ(QTR1CNSL(rcb_, 16, &request), 1);
    return received;
  }
  std::string row(int index) {
    return platform::os::utf16_to_utf8(ui::surface_rows(window()).at(static_cast<size_t>(index))).value_or("?");
  }
  // The row's text without the blanks at its end.
  std::string shown(int index) {
    std::string text = row(index);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::pair<int, int> cursor() { return {console()->cursor_column, console()->cursor_row}; }

  RCB* rcb_ = nullptr;
  ScopedEnv headless_{"COBPLAT_CONSOLE", "HEADLESS"};
  ScopedEnv wait_limit_{"COBPLAT_MESSAGE_WAIT_LIMIT", "5000"};
  ScopedEnv no_close_box_{"@WinCloseMsg", "OFF"};
};
using ConsoleWindowDeathTest = ConsoleWindowTest;

TEST_F(ConsoleWindowTest, FirstDisplayMakesAWindowOfEightyByTwentyFourKeepingAHundredLines) {
  display("HELLO");
  ASSERT_NE(console(), nullptr);
  EXPECT_TRUE(rcb_->services_used & RCB_USED_CONSOLE_WINDOW);
  EXPECT_TRUE(pcb_->services_used & PCB_USED_CONSOLE_CLASS);
  EXPECT_EQ(ui::windows_of_class(u"CnslWindowClassOfCOBOL").size(), 1u);
  EXPECT_TRUE(console()->mode & CONSOLE_MODE_WIDE);
  EXPECT_EQ(console()->columns, 80);
  EXPECT_EQ(console()->rows, 24);
  EXPECT_EQ(console()->line_count, 100);
  EXPECT_EQ(console()->char_width, 8) << "the stock fixed font";
  EXPECT_EQ(ui::surface_rows(window()).size(), 24u);
  // Five letters and 75 blanks make the full 80 columns: the row is checked to its end.
  EXPECT_EQ(row(0), "HELLO" + std::string(75, ' '));
  EXPECT_EQ(cursor(), std::make_pair(0, 1));
  std::u16string title = ui::window_title(window());
  // Only the last nine characters are compared, three for the separator and six for the program
  // name; what precedes them is left open.
  EXPECT_EQ(title.substr(title.size() - 9), u" : LEDGER");
  EXPECT_EQ(ui::system_menu(window()),
            (std::vector<uint32_t>{ui::kRestoreCommand, ui::kMoveCommand, ui::kMinimizeCommand, ui::kCloseCommand}));
  ui::Caret caret = ui::caret();
  EXPECT_EQ(caret.window, window());
  // The caret is in pixels: column 0, and row 1 times the cell height of 16.
  EXPECT_EQ(std::make_pair(caret.x, caret.y), std::make_pair(0, 16));
  EXPECT_FALSE(caret.visible) << "shown only while a read waits";
  QTR1CNSL(rcb_, 4, nullptr);
  EXPECT_EQ(rcb_->console_window, nullptr);
  EXPECT_TRUE(ui::windows_of_class(u"CnslWindowClassOfCOBOL").empty());
  QTR1CNSL(pcb_, 32, nullptr);
  // Closing the window removes the window only; the class registration is checked after code 32.
  EXPECT_FALSE(ui::class_registered(u"CnslWindowClassOfCOBOL", pcb_->main_module));
}

TEST_F(ConsoleWindowTest, OperandsEndTheLineOnceAndNoAdvancingKeepsItOpen) {
  display("ONE ", CONSOLE_FIRST_OPERAND);
  display("TWO ", 0);
  display("THREE", CONSOLE_LAST_OPERAND);
  display("NO ", CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END);
  display("ADVANCING");
  EXPECT_EQ(shown(0), "ONE TWO THREE");
  EXPECT_EQ(shown(1), "NO ADVANCING");
  EXPECT_EQ(cursor(), std::make_pair(0, 2));
  // A line as long as the window wraps to the next line by itself; the line
  // end after it leaves an empty line.
  display(std::string(80, 'x'), CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END);
  // Rows 0 and 1 are taken, so the 80 letters fill row 2 and the cursor already stands at the
  // start of row 3.
  EXPECT_EQ(cursor(), std::make_pair(0, 3));
  display("");
  EXPECT_EQ(cursor(), std::make_pair(0, 4));
  EXPECT_EQ(shown(3), "");
}

TEST_F(ConsoleWindowTest, DoubleWidthCharactersWrapWholeAndOverwritingAHalfBlanksTheOther) {
  // Shift-JIS: 日 = 93 FA, 本 = 96 7B.
  display(std::string(79, 'a') + "\x93\xFA", CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END);
  // One column is left after 79 letters and the character needs two, so column 79 stays blank and
  // the character moves down.
  EXPECT_EQ(row(0), std::string(79, 'a') + " ");
  EXPECT_EQ(console()->top_line->attributes[79], runcore::CELL_WRAP_BLANK);
  EXPECT_EQ(row(1).substr(0, 4), "日 ") << "the character and its second cell";
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  ui::invalidate(window());
  ui::update_window(window());
  EXPECT_EQ(row(1).substr(0, 4), "日 ") << "painted again from the buffer";
  EXPECT_EQ(row(0), std::string(79, 'a') + " ");
  // Cursor left onto the second half, then a letter there: the first half goes.
  display("\x1D" "b");
  // The control byte steps the cursor from column 2 back to column 1, where b replaces the second
  // half. The literal is split because b and c are hexadecimal digits and would otherwise join the
  // escape.
  EXPECT_EQ(shown(1), " b");
  // Two characters take four columns, so four steps left bring the cursor to column 0, onto the
  // first half of the first one.
  display("\x93\xFA\x96\x7B\x1D\x1D\x1D\x1D" "c");
  EXPECT_EQ(shown(2), "c 本") << "writing over a first half blanks its second half";
}

TEST_F(ConsoleWindowTest, TheRingKeepsItsLinesAndTheScrollBarShowsOlderOnes) {
  for (int i = 0; i < 150; ++i) display("LINE " + std::to_string(i));
  EXPECT_EQ(console()->history_size, 76) << "100 lines, 24 rows";
  EXPECT_EQ(ui::scroll_bar(window()).maximum, 76);
  EXPECT_EQ(ui::scroll_bar(window()).position, 76);
  EXPECT_EQ(shown(0), "LINE 127");
  EXPECT_EQ(shown(22), "LINE 149");
  ui::send_message(window(), ui::kVerticalScrollMessage, 2, 0);  // page up
  // A page is half the window: 76 - 12 = 64. The oldest line kept is 51, so the top row shows 51 +
  // 64 = 115.
  EXPECT_EQ(ui::scroll_bar(window()).position, 64);
  EXPECT_EQ(shown(0), "LINE 115");
  ui::send_message(window(), ui::kVerticalScrollMessage, 6, 0);  // top
  EXPECT_EQ(shown(0), "LINE 51") << "the oldest line kept";
  ui::send_message(window(), ui::kVerticalScrollMessage, 0, 0);  // line up at the top: nothing
  EXPECT_EQ(ui::scroll_bar(window()).position, 0);
  ui::send_message(window(), ui::kVerticalScrollMessage, 1, 0);
  EXPECT_EQ(shown(0), "LINE 52");
  ui::send_message(window(), ui::kVerticalScrollMessage, 4 | (10 << 16), 0);  // thumb
  EXPECT_EQ(shown(0), "LINE 61");
  // The next ACCEPT and DISPLAY scroll back to the bottom first.
  ui::send_message(window(), ui::kVerticalScrollMessage, 3, 0);  // page down
  EXPECT_EQ(ui::scroll_bar(window()).position, 22) << "half a window on from the thumb's 10";
  accept(u"\r", 1);
  EXPECT_EQ(ui::scroll_bar(window()).position, 76);
  ui::send_message(window(), ui::kVerticalScrollMessage, 6, 0);
  display("LAST");
  EXPECT_EQ(ui::scroll_bar(window()).position, 76);
  EXPECT_EQ(shown(22), "LAST");
  EXPECT_EQ(shown(20), "LINE 149");
}

TEST_F(ConsoleWindowTest, TypedInputIsEditedAndStoredUpToTheField) {
  EXPECT_EQ(accept(u"abcdefg\r", 5), "abcde") << "seven letters into five bytes";
  EXPECT_EQ(shown(0), "abcdefg") << "all are echoed";
  EXPECT_EQ(accept(u"\r", 5), "     ");
  EXPECT_EQ(accept(u"ab\bc\r", 5), "ac   ");
  // Each Enter ends a screen line, so the third input is on row 2; the row numbers below depend on
  // the order of the reads.
  EXPECT_EQ(shown(2), "ac");
  EXPECT_EQ(accept(u"\b\bx\x1B\x7F\r", 3), "x  ") << "Backspace on no input and Escape are dropped";
  // A double-width character is taken back whole, on the screen too.
  EXPECT_EQ(accept(u"日本\bA\r", 6), "\x93\xFA" "A   ");
  EXPECT_EQ(shown(4), "日A");
  // Enter with a completion pointer ends the input only once the field is full.
  int completion = 1;
  // The first Enter comes with two of four bytes filled and only starts a new screen line; the
  // second finds the field full and ends the read.
  EXPECT_EQ(accept(u"ab\rcd\r", 4, 0, &completion), "abcd");
  EXPECT_EQ(shown(5), "ab");
  EXPECT_EQ(shown(6), "cd");
  // With this flag Enter ends the read at once, although one byte of four is filled and a
  // completion pointer is given.
  EXPECT_EQ(accept(u"a\r", 4, CONSOLE_ENTER_ENDS, &completion), "a   ");
}

TEST_F(ConsoleWindowTest, UnicodeProgramsReadAndWriteUtf8AndPairsStayTogether) {
  PROGRAM_CONTROL_AREA area{};
  area.code_set = CODE_SET_UNICODE;
  rcb_->program_control_area = &area;
  display("\xE6\x97\xA5\xF0\x9F\x98\x80!");  // 日, U+1F600, !
  EXPECT_EQ(shown(0), "日\xF0\x9F\x98\x80!");
  // The first character takes columns 0 and 1, so the pair starts at column 2.
  EXPECT_EQ(console()->top_line->attributes[2], runcore::CELL_FIRST_HALF) << "a pair takes two columns";
  // Two Backspaces undo three UTF-16 units: the first takes the accented letter, the second both
  // halves of the pair.
  EXPECT_EQ(accept(u"\U0001F600\u00E9\b\b\r", 8).substr(0, 1), " ") << "the pair goes back whole";
  // Two bytes and four bytes of UTF-8, then two blanks to fill the field of eight.
  EXPECT_EQ(accept(u"\u00E9\U0001F600\r", 8), "\xC3\xA9\xF0\x9F\x98\x80  ");
  // The area is local to this test, and TearDown still closes a window through this RCB, so the
  // pointer must not outlive the body.
  rcb_->program_control_area = nullptr;
}

TEST_F(ConsoleWindowTest, BackspacingOverAWrappedCharacterGoesBackToThePreviousLine) {
  display(std::string(78, '-'), CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END);
  // x fills column 78; the double-width character does not fit in column 79
  // and wraps; Backspace takes it back and returns onto the wrap blank, so
  // that Enter ends the first line, not the second.
  EXPECT_EQ(accept(u"x日\b\r", 4), "x   ");
  EXPECT_EQ(shown(0), std::string(78, '-') + "x");
  EXPECT_EQ(console()->top_line->attributes[79], runcore::CELL_SINGLE) << "the wrap blank is cleared";
  // Row 1 is where Enter leads from row 0; had the cursor stayed on the wrapped row, it would now
  // be on row 2.
  EXPECT_EQ(cursor(), std::make_pair(0, 1));
}

TEST_F(ConsoleWindowTest, SizeAndBufferOptionsWithTheirEdges) {
  // A blank before the parenthesis, a missing parenthesis, five digits or trailing text gives the
  // default size, while inner and trailing blanks and leading zeros are accepted. The line count
  // refuses a leading zero, is raised to the window's rows (10 becomes 24) and stops at 401. The
  // largest size is what fits 1280 by 1024 pixels: 157 * 8 + 23 = 1279 and 62 * 16 + 29 = 1021.
  struct Case {
    const char* size;
    const char* lines;
    int columns;
    int rows;
    int line_count;
  } cases[] = {
      {"(40,10)", nullptr, 40, 10, 100},       {" (40,10)", nullptr, 80, 24, 100},
      {"( 40 , 10 )  ", nullptr, 40, 10, 100}, {"(0080,24)", nullptr, 80, 24, 100},
      {"(100,30", nullptr, 80, 24, 100},       {"(12345,24)", nullptr, 80, 24, 100},
      {"(80,24)x", nullptr, 80, 24, 100},      {nullptr, "10", 80, 24, 24},
      {nullptr, " 300 ", 80, 24, 300},         {nullptr, "9999", 80, 24, 401},
      {nullptr, "010", 80, 24, 100},           {"(200,100)", nullptr, 157, 62, 100},
  };
  for (const Case& c : cases) {
    // A null option is shown as empty text, because a std::string must not be built from a null
    // pointer.
    SCOPED_TRACE(std::string(c.size ? c.size : "") + "/" + (c.lines ? c.lines : ""));
    ScopedEnv size("@CnslWinSize", c.size);
    ScopedEnv lines("@CnslBufLine", c.lines);
    display("x");
    EXPECT_EQ(console()->columns, c.columns);
    EXPECT_EQ(console()->rows, c.rows);
    EXPECT_EQ(console()->line_count, c.line_count);
    EXPECT_EQ(static_cast<int>(ui::surface_rows(window()).size()), c.rows);
    // Without this close the next display would write to the existing window and the next case's
    // size would not be tested.
    QTR1CNSL(rcb_, 4, nullptr);
  }
}

TEST_F(ConsoleWindowTest, FontPositionAndHostRecordShapeTheWindow) {
  // The width is half the height asked for, rounded down but at least 1, and the cell is twice as
  // high as it is wide: 15 gives 7 by 14, and 1 gives 1 by 2. An empty name, a leading zero or a
  // missing parenthesis leaves the stock 8 by 16.
  struct Case {
    const char* font;
    int width;
    int height;
  } cases[] = {{"(Courier New,20)", 10, 20}, {"( Mono , 15 ) ", 7, 14}, {"(Mono,1)", 1, 2},
               {"(,20)", 8, 16},              {"(Mono,020)", 8, 16},    {"(Mono,20", 8, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    ScopedEnv font("@CnslFont", c.font);
    display("x");
    EXPECT_EQ(std::make_pair(console()->char_width, console()->char_height), std::make_pair(c.width, c.height));
    QTR1CNSL(rcb_, 4, nullptr);
  }
  ScopedEnv centre("@ZEV_CONSOLE_POSITION", "CENTER");
  HOST_RECORD host{};
  host.flags = 0x40;
  pcb_->host_record = &host;
  display("x");
  ui::Rect rect = ui::window_rect(window());
  // The window is 80 * 8 + 23 = 663 pixels wide, so its left edge is at 617 / 2 = 308; the top is
  // at (1024 - 413) / 2 = 305.
  EXPECT_EQ(rect.left, (1280 - (80 * 8 + 23)) / 2);
  EXPECT_EQ(rect.top, (1024 - (24 * 16 + 29)) / 2);
  // With the host record's flag set, the menu lacks the Close entry that the first test finds.
  EXPECT_EQ(ui::system_menu(window()), (std::vector<uint32_t>{ui::kRestoreCommand, ui::kMoveCommand, ui::kMinimizeCommand}));
  // The window is closed while the host record is still attached; the pointer is cleared
  // afterwards because the record is a local of this test.
  QTR1CNSL(rcb_, 4, nullptr);
  pcb_->host_record = nullptr;
}

TEST_F(ConsoleWindowTest, TheSmallestWindowTellsOfItsCorrectedColumnsOnly) {
  testing_support::TempDir dir;
  std::string boxes = dir.file("boxes");
  ScopedEnv box_file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  ScopedEnv size("@CnslWinSize", "(1,1)");
  display("x");
  // Fourteen columns give 14 * 8 + 23 = 135 pixels, one short of 136, so fifteen are needed.
  EXPECT_EQ(console()->columns, 15) << "(136 - 23) / 8 + 1";
  EXPECT_EQ(console()->rows, 1);
  std::string shown_boxes = testing_support::read_file(boxes);
  EXPECT_NE(shown_boxes.find("COBOL:LEDGER|"), std::string::npos) << shown_boxes;
  EXPECT_NE(shown_boxes.find("15"), std::string::npos) << shown_boxes;
  // Each box is one line of the file, so a single line end means a single box.
  EXPECT_EQ(std::count(shown_boxes.begin(), shown_boxes.end(), '\n'), 1) << "none for the rows";
}

TEST_F(ConsoleWindowTest, CloseAsksUnlessSwitchedOffAndTheCloseBoxCanBeRefused) {
  testing_support::TempDir dir;
  std::string boxes = dir.file("boxes");
  ScopedEnv box_file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  display("x");
  QTR1CNSL(rcb_, 4, nullptr);
  EXPECT_EQ(testing_support::read_file(boxes), "") << "@WinCloseMsg is OFF";
  // Overrides the fixture's OFF for the rest of this test, so that both ways of closing below show
  // their box.
  ScopedEnv ask("@WinCloseMsg", nullptr);
  ScopedEnv no("COBPLAT_MSGBOX_ANSWER", "NO");
  display("x");
  ui::send_message(window(), ui::kCloseMessage, 0, 0);
  EXPECT_TRUE(ui::is_window(window())) << "answered No";
  QTR1CNSL(rcb_, 4, nullptr);
  std::string shown_boxes = testing_support::read_file(boxes);
  EXPECT_NE(shown_boxes.find("COBOL : LEDGER|warning|topmost|"), std::string::npos) << shown_boxes;
  EXPECT_NE(shown_boxes.find("COBOL : LEDGER|information|topmost|"), std::string::npos) << shown_boxes;
}

TEST_F(ConsoleWindowDeathTest, TheCloseBoxAnsweredYesEndsTheRunAndUnknownCodesToo) {
  // In this style the child process runs the test program again up to the death statement, so it
  // goes through SetUp itself and makes its own window.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("COBPLAT_MSGBOX_ANSWER", "YES", 1);
        display("x");
        ui::send_message(window(), ui::kCloseMessage, 0, 0);
      },
      testing::ExitedWithCode(255), "");
  // Code 12 is not among the codes the console accepts; the pattern is matched against the child's
  // standard error.
  EXPECT_EXIT(QTR1CNSL(rcb_, 12, nullptr), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

}  // namespace

namespace {

// The console of a run in the maker's code set: the code-set libraries are
// bound as the process start binds them.
class YmkConsoleTest : public ConsoleWindowTest {
 protected:
  // The base SetUp comes first because it obtains the RCB that the area is attached to. Everything
  // is bound before a test's first display makes its window.
  void SetUp() override {
    ConsoleWindowTest::SetUp();
    pcb_->process_code_set_kind = 0x80;
    table_.libraries[0] = platform::os::load_library("charsetbase", reinterpret_cast<const void*>(&QTR1PCBD));
    table_.libraries[2] = platform::os::load_library("charinfolib", reinterpret_cast<const void*>(&QTR1PCBD));
    ASSERT_NE(table_.libraries[0], nullptr);
    ASSERT_NE(table_.libraries[2], nullptr);
    const std::pair<int, const char*> entries[] = {
        {3, "XCV_SJIYMK"}, {4, "XCV_JISEBC"}, {5, "XCV_EBCJIS"}};
    // The number is the slot of the table that receives the function; slots 3 to 5 come from the
    // first library and slot 12 from the other.
    for (auto [index, name] : entries) table_.entries[index] = platform::os::find_symbol(table_.libraries[0], name);
    table_.entries[12] = platform::os::find_symbol(table_.libraries[2], "JFDspGetCharInfo");
    // The table and the area are fixture members, not locals, so they are still valid when
    // TearDown closes the window.
    pcb_->conversion_library_table = &table_;
    area_.code_set = CODE_SET_MAKER;
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    // The window goes first, while the conversion functions are still loaded and the area is still
    // attached; the libraries are freed last.
    ConsoleWindowTest::TearDown();
    rcb_->program_control_area = nullptr;
    platform::os::free_library(table_.libraries[0]);
    platform::os::free_library(table_.libraries[2]);
  }
  // Typed keys as the terminal or the desktop gives them: Shift-JIS bytes.
  std::string accept_bytes(const std::string& keys, int32_t field) {
    std::u16string units;
    // Each byte becomes a key of its own. Without the step through unsigned char, a signed char
    // 0x93 would be extended to 0xFF93.
    for (char key : keys) units += static_cast<char16_t>(static_cast<unsigned char>(key));
    return accept(units, field);
  }
  CONVERSION_LIBRARY_TABLE table_{};
  PROGRAM_CONTROL_AREA area_{};
};

// 日 is JIS 467C and 本 JIS 4B5C: in YMK C6FC and CBDC; A is C1 in EBCDIC.
TEST_F(YmkConsoleTest, TypedDoubleByteCharactersGoIntoOneShiftRunAndBackspaceUndoesTheLast) {
  const std::string typed = "\x93\xFA\x96\x7B" "a";
  // 28 opens the shift run and 29 closes it, so two characters take six bytes; the small a is
  // stored as the capital, C1, and 40 fills the rest.
  EXPECT_EQ(accept_bytes(typed + "\r", 10), "\x28\xC6\xFC\xCB\xDC\x29\xC1\x40\x40\x40");
  EXPECT_FALSE(console()->mode & CONSOLE_MODE_WIDE) << "an ANSI window";
  EXPECT_EQ(shown(0), "日本A") << "drawn through the display conversions";
  EXPECT_EQ(accept_bytes(typed + "\b\r", 10), "\x28\xC6\xFC\xCB\xDC\x29\x40\x40\x40\x40");
  // The second Backspace takes a character out of the run, and the closing 29 moves up to follow
  // the one that remains.
  EXPECT_EQ(accept_bytes(typed + "\b\b\r", 10), "\x28\xC6\xFC\x29\x40\x40\x40\x40\x40\x40");
  EXPECT_EQ(shown(2), "日");
  // A field too short for the run keeps what fits; the length counts on.
  EXPECT_EQ(accept_bytes("\x93\xFA\x96\x7B\r", 4), "\x28\xC6\xFC\xCB");
}

TEST_F(YmkConsoleTest, WrittenShiftRunsShowAsDoubleWidthCharacters) {
  display("\xC1\x28\xC6\xFC\xCB\xDC\x29\xC2");
  EXPECT_EQ(shown(0), "A日本B");
  // Shift bytes take no column: A is in column 0 and the first double-width character starts in
  // column 1.
  EXPECT_EQ(console()->top_line->attributes[1], runcore::CELL_FIRST_HALF);
  display("\x28\xC6\xFC", CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END);
  // The operand before this one left its run open, yet C3 is read as the single-byte letter C.
  display("\xC3");
  EXPECT_EQ(shown(1), "日C") << "each DISPLAY starts outside a shift run";
  // The buffer keeps the program's own code rather than the drawn text; column 10 lies beyond the
  // six columns written on this line.
  EXPECT_EQ(static_cast<const uint8_t*>(console()->top_line->text)[10], 0x40) << "the YMK blank";
}

TEST_F(ConsoleWindowTest, AnAnsiWindowStoresTypedBytesAndTakesBackThosePastTheField) {
  // Set before the accept that makes the window, which therefore becomes an ANSI one.
  pcb_->not_nt_family = 1;
  // Seven letters are counted though five are stored: the Backspaces take g and f, which were
  // never in the field, and then e, so x becomes the fifth byte.
  EXPECT_EQ(accept(u"abcdefg\b\b\bx\r", 5), "abcdx");
  EXPECT_FALSE(console()->mode & CONSOLE_MODE_WIDE);
  EXPECT_EQ(accept(u"\x93\xFA\x96\x7B\b\r", 6), "\x93\xFA    ") << "both bytes of the character go";
  EXPECT_EQ(shown(1), "日");
}

}  // namespace
