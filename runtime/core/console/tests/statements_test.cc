// DISPLAY and ACCEPT as compiled code calls them: the descriptor and the
// operand list, against the system console, the SYSOUT and SYSIN files, the
// message service and the argument services.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window.h"
#include "runtime/core/console/console_window.h"
#include "runtime/core/console/tests/line_sequential_fake.h"
#include "runtime/core/console/tests/redirected_input.h"
#include "runtime/core/console/tests/statement_calls.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;

// The tests call DISPLAY and ACCEPT through the helpers below, which pass area_ as the calling
// program's control area. A test changes area_.code_set or pcb_->run_flags to stand for another
// kind of program or run, and the next statement sees the change. Members are destroyed in reverse
// order, so the redirected input goes before the temporary directory that holds its file.
class StatementsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The file service entry is replaced before the first statement runs, so SYSOUT and SYSIN
    // files go through the fake layer.
    pcb_->vector.QTR5VIOS = &line_sequential_fake::layer;
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    area_.pcb = pcb_;
    area_.rcb = rcb_;
    area_.code_set = CODE_SET_ANSI;
    // The stream services find the program's code set through the run unit's block, so the area
    // has to hang there as well as be passed to each statement.
    rcb_->program_control_area = &area_;
    // With this flag DISPLAY UPON CONSOLE writes to standard output and ACCEPT FROM CONSOLE reads
    // standard input; the window test clears it again.
    pcb_->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
  }
  void TearDown() override {
    // area_ is a member of this fixture, so the block must let go of it before the base class
    // teardown runs.
    rcb_->program_control_area = nullptr;
    CoreTest::TearDown();
  }
  int32_t display(uint8_t target, const std::vector<std::string>& texts, const char* name = "SYSOUT  ",
                  uint32_t national_mask = 0) {
    return statement_calls::display(&area_, target, texts, name, national_mask);
  }
  // Gives what one DISPLAY wrote to standard output and also expects result 0. The stream name is
  // fixed to SYSOUT, so the first DISPLAY UPON SYSOUT of a test decides for standard output and
  // not for a file.
  std::string displayed(uint8_t target, const std::vector<std::string>& texts, uint32_t national_mask = 0) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(display(target, texts, "SYSOUT  ", national_mask), 0);
    return testing::internal::GetCapturedStdout();
  }
  // ACCEPT into an item of `size` bytes (first filled with '#').
  std::pair<int32_t, std::string> accept(uint8_t source, size_t size, const char* name = "SYSIN   ",
                                         uint8_t item_flags = 0, uint8_t exception = 0) {
    return statement_calls::accept(&area_, source, size, name, item_flags, exception);
  }
  void input(const std::string& text) {
    std::string path = dir_.file("stdin.txt");
    std::ofstream(path, std::ios::binary) << text;
    // A second call would end the earlier redirection first, because emplace destroys the old
    // value before it builds the new one.
    input_.emplace(open(path.c_str(), O_RDONLY));
  }
  RCB* rcb_ = nullptr;
  PROGRAM_CONTROL_AREA area_{};
  testing_support::TempDir dir_;
  std::optional<RedirectedInput> input_;
  ScopedEnv shorten_{"@ZEV_SHORTEN_MESSAGE", "YES"};
};
using StatementsDeathTest = StatementsTest;

TEST_F(StatementsTest, DisplayOnTheSystemConsoleKeepsTheLineOpenWithNoAdvancing) {
  EXPECT_EQ(displayed(DISPLAY_UPON_CONSOLE | DISPLAY_NO_ADVANCING, {"A", "B"}), "AB");
  // An empty operand adds nothing, neither a blank nor a line end.
  EXPECT_EQ(displayed(DISPLAY_UPON_CONSOLE, {"C", "", "D"}), "CD\n");
  EXPECT_EQ(displayed(DISPLAY_UPON_SYSOUT, {"TO ", "SYSOUT"}), "TO SYSOUT\n") << "standard output";
}

TEST_F(StatementsTest, AUnicodeProgramsOperandsReachTheSystemConsoleInAnsi) {
  area_.code_set = CODE_SET_UNICODE;
  std::u16string national = u"A\u3042\u00E9";  // a, hiragana a (Shift-JIS 82 A0), e acute (none)
  std::string bytes(reinterpret_cast<const char*>(national.data()), national.size() * 2);
  // Mask 0x1 marks only the first operand as national; the second is taken as UTF-8. Each e acute
  // has no Shift-JIS code and becomes one underscore, so the two underscores come from different
  // operands.
  EXPECT_EQ(displayed(DISPLAY_UPON_CONSOLE, {bytes, "\xC3\xA9x"}, 0x1), "A\x82\xA0_" "_x\n");
  // Big-endian national data are swapped first.
  area_.national_flags = PCA_NATIONAL_BIG_ENDIAN;
  // The explicit length 4 keeps the zero bytes, which would otherwise end the string at once.
  EXPECT_EQ(displayed(DISPLAY_UPON_CONSOLE, {std::string("\0A\0B", 4)}, 0x1), "AB\n");
}

// The program's own data reach standard output as it wrote them; the
// setting converts them to the user's code set.
TEST_F(StatementsTest, DisplayedShiftJisStaysAsWrittenUnlessTheSettingAsksForTheLocalesCode) {
  ScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
  const std::string shift_jis = "\x93\xFA\x96\x7B";  // 日本
  EXPECT_EQ(displayed(DISPLAY_UPON_CONSOLE, {shift_jis}), shift_jis + "\n");
  // The setting takes effect although a DISPLAY has already run in this process, and it holds for
  // both targets below.
  ScopedEnv convert("COBPLAT_DISPLAY_CONVERT", "YES");
  EXPECT_EQ(displayed(DISPLAY_UPON_CONSOLE, {"A", shift_jis}), "A日本\n");
  EXPECT_EQ(displayed(DISPLAY_UPON_SYSOUT, {shift_jis}), "日本\n");
}

TEST_F(StatementsTest, DisplayUponASysoutFileFillsBuffersAndConvertsToTheFilesCodeSet) {
  std::string path = dir_.file("report.txt");
  ScopedEnv assignment("REPORT", path.c_str());
  std::string long_operand(700, 'L');
  // The first DISPLAY fixes REPORT as the stream's name. Its 5 + 700 bytes must come out as one
  // line, however many buffers they take.
  EXPECT_EQ(display(DISPLAY_UPON_SYSOUT, {"HEAD ", long_operand}, "REPORT  "), 0);
  EXPECT_EQ(display(DISPLAY_UPON_SYSOUT | DISPLAY_NO_ADVANCING, {"NO-"}, "REPORT  "), 0);
  EXPECT_EQ(display(DISPLAY_UPON_SYSOUT, {"ADVANCING"}, "SYSOUT  "), 0) << "decided by the first DISPLAY";
  // The process's file has to be closed before it is read back. The close also makes the next
  // DISPLAY open a file anew, under the assignment then in force, while the name REPORT stays
  // decided.
  QTR1SSOT(pcb_, 4, nullptr);
  EXPECT_EQ(testing_support::read_file(path), "HEAD " + long_operand + "\nNO-ADVANCING\n");

  // A Unicode program writes UTF-8 into a new file of the UTF-8 text code set.
  std::string wide_path = dir_.file("wide.txt");
  ScopedEnv wide_assignment("REPORT", wide_path.c_str());
  area_.code_set = CODE_SET_UNICODE;
  pcb_->run_code_set = 2;
  std::u16string national = u"\u3042";
  std::string bytes(reinterpret_cast<const char*>(national.data()), 2);
  // The first operand is converted from UTF-16 to the three bytes E3 81 82; the second is UTF-8
  // already and passes as it is.
  EXPECT_EQ(display(DISPLAY_UPON_SYSOUT, {bytes, "\xC3\xA9"}, "REPORT  ", 0x1), 0);
  QTR1SSOT(pcb_, 4, nullptr);
  EXPECT_EQ(testing_support::read_file(wide_path), "\xE3\x81\x82\xC3\xA9\n");
}

TEST_F(StatementsTest, SyserrTextsAreCutInto1024Bytes) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(display(DISPLAY_UPON_SYSERR, {std::string(2000, 'a'), std::string(1000, 'b')}), 0);
  std::string written = testing::internal::GetCapturedStderr();
  // The 3000 bytes are cut without regard to operands: 1024 a, then 976 a with 48 b, then the last
  // 952 b. The cuts add no line ends, so the output is the plain text with a single line end after
  // it.
  EXPECT_EQ(written, std::string(1024, 'a') + std::string(976, 'a') + std::string(48, 'b') +
                         std::string(952, 'b') + "\n");
  // NO ADVANCING holds on standard error too when the statement is a DISPLAY, although the console
  // service's own write to standard error ends its line even when asked not to.
  testing::internal::CaptureStderr();
  display(DISPLAY_UPON_SYSERR | DISPLAY_NO_ADVANCING, {"PROMPT"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PROMPT");
}

TEST_F(StatementsTest, EnvironmentTargetsAndSources) {
  ScopedEnv value("STATEMENTS_TEST_VARIABLE", "VALUE");
  // This DISPLAY only selects a variable; the ACCEPT and the DISPLAY of ENVIRONMENT-VALUE that
  // follow work on the variable selected last.
  EXPECT_EQ(display(DISPLAY_UPON_ENVIRONMENT_NAME, {"STATEMENTS_TEST_VARIABLE"}), 0);
  // The five characters of VALUE are padded with three blanks to the item's size of 8.
  EXPECT_EQ(accept(ACCEPT_FROM_ENVIRONMENT_VALUE, 8), std::make_pair(0, std::string("VALUE   ")));
  EXPECT_EQ(display(DISPLAY_UPON_ENVIRONMENT_VALUE, {"NEW"}), 0);
  EXPECT_STREQ(getenv("STATEMENTS_TEST_VARIABLE"), "NEW");

  unsetenv("STATEMENTS_TEST_UNSET");
  EXPECT_EQ(display(DISPLAY_UPON_ENVIRONMENT_NAME, {"STATEMENTS_TEST_UNSET"}), 0);
  testing::internal::CaptureStderr();
  // A missing variable gives result 4 and a blank item. The exception phrase changes only the
  // message: the same ACCEPT without it, further down, also returns 4 but reports QTR0026.
  EXPECT_EQ(accept(ACCEPT_FROM_ENVIRONMENT_VALUE, 4, "SYSIN   ", 0, STATEMENT_EXCEPTION_PHRASE),
            std::make_pair(4, std::string("    ")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the exception phrase takes the failure";
  testing::internal::CaptureStderr();
  EXPECT_EQ(accept(ACCEPT_FROM_ENVIRONMENT_VALUE, 4).first, 4);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("QTR0026"), std::string::npos);

  // Without command-line services the count stays 0 and no value is found.
  pcb_->run_flags &= static_cast<uint8_t>(~PCB_RUN_COMMAND_LINE);
  // The number arrives in binary, so a count of 0 is four zero bytes and not the character 0. The
  // '#' fill shows that they were really stored.
  EXPECT_EQ(accept(ACCEPT_FROM_ARGUMENT_NUMBER, 4), std::make_pair(0, std::string(4, '\0')));
  testing::internal::CaptureStderr();
  auto [result, item] = accept(ACCEPT_FROM_ARGUMENT_VALUE, 3);
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 4);
  EXPECT_NE(messages.find("QTR0026I-W THE ARGUMENT OR ENVIRONMENT VALUE CANNOT BE READ OR SET. SOURCE=ARGUMENT-VALUE STATEMENT=ACCEPT"), std::string::npos) << messages;
  EXPECT_EQ(item, "   ");
}

TEST_F(StatementsTest, AcceptFromTheConsolePadsOneLine) {
  // The first line ends in CR LF, and neither byte may reach the item. The second has 13 letters,
  // more than the item of 5 that receives it.
  input("ABC\r\nDEFGHIJKLMNOP\nQ\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(accept(ACCEPT_FROM_CONSOLE, 10).second, "ABC       ");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("QTR0201"), std::string::npos) << "the prompt message";
  EXPECT_EQ(accept(ACCEPT_FROM_CONSOLE, 5).second, "DEFGH") << "the rest of the line is dropped";
  EXPECT_EQ(accept(ACCEPT_FROM_CONSOLE, 3).second, "Q  ");
  EXPECT_EQ(accept(ACCEPT_FROM_CONSOLE, 3).second, "   ") << "end of input pads without a message";
}

TEST_F(StatementsTest, AcceptFromStandardSysinJoinsLinesUntilTheItemIsFull) {
  input("AB\nCDEF\nGH\n");
  // AB fills two of the five bytes and CDE of the next line the other three. The F is dropped, so
  // the next ACCEPT starts at GH.
  EXPECT_EQ(accept(ACCEPT_FROM_SYSIN, 5).second, "ABCDE");
  // With ACCEPT_ONE_LINE the statement stops after GH and pads with blanks instead of reading on
  // for more.
  EXPECT_EQ(accept(ACCEPT_FROM_SYSIN, 5, "SYSIN   ", ACCEPT_ONE_LINE).second, "GH   ");
  testing::internal::CaptureStderr();
  auto [result, item] = accept(ACCEPT_FROM_SYSIN, 3);
  std::string messages = testing::internal::GetCapturedStderr();
  bool blank_fill = reinterpret_cast<const uint8_t*>(QTR1UFIX())[7] == 0;
  EXPECT_NE(messages.find(blank_fill ? "QTR0200I-E" : "QTR0200I-I"), std::string::npos) << messages;
  EXPECT_EQ(item, blank_fill ? "   " : "###");
}

TEST_F(StatementsTest, AcceptFromASysinFileReadsRecordsAndConverts) {
  std::string path = dir_.file("cards.txt");
  std::ofstream(path, std::ios::binary) << "AB\nCDEF\nA\x82\xA0Z\n";
  ScopedEnv assignment("CARDS", path.c_str());
  EXPECT_EQ(accept(ACCEPT_FROM_SYSIN, 5, "CARDS   ").second, "ABCDE") << "F is dropped";
  // A Unicode program gets UTF-8; a character that does not fit is cut.
  area_.code_set = CODE_SET_UNICODE;
  // The record becomes A, E3 81 82 and Z, five bytes in UTF-8. Only three fit, so the cut falls
  // inside the second character and its last byte is lost.
  EXPECT_EQ(accept(ACCEPT_FROM_SYSIN, 3, "CARDS   ").second, "A\xE3\x81");
  testing::internal::CaptureStderr();
  // At the end of the file the item is blanked and no message appears.
  EXPECT_EQ(accept(ACCEPT_FROM_SYSIN, 2, "CARDS   ", ACCEPT_ONE_LINE).second, "  ") << "end of file";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  QTR1SSIN(pcb_, 4, nullptr);
}

TEST_F(StatementsTest, ADummySysinEndsTheStatementAndLeavesTheItem) {
  ScopedEnv assignment("CARDS", ",DUMMY");
  testing::internal::CaptureStderr();
  // The item still holds the '#' fill, which tells this case from an end of file, where blanks are
  // stored.
  EXPECT_EQ(accept(ACCEPT_FROM_SYSIN, 4, "CARDS   ").second, "####");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  QTR1SSIN(pcb_, 4, nullptr);
}

TEST_F(StatementsTest, StopLiteralPromptsAndWaitsForALine) {
  input(std::string(700, 'x') + "\nnext\n");
  testing::internal::CaptureStderr();
  // The item's size of 5 does not limit what is read: all 700 characters and the line end are
  // consumed, or the ACCEPT below would receive x characters instead of the next line.
  EXPECT_EQ(accept(ACCEPT_STOP_LITERAL, 5).first, 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("QTR0202"), std::string::npos);
  EXPECT_EQ(accept(ACCEPT_FROM_CONSOLE, 4).second, "next") << "the long line was read to its end";
}

TEST_F(StatementsTest, TheConsoleWindowShowsOperandsAndTakesTheTypedLine) {
  ScopedEnv headless("COBPLAT_CONSOLE", "HEADLESS");
  ScopedEnv wait_limit("COBPLAT_MESSAGE_WAIT_LIMIT", "5000");
  ScopedEnv no_close_box("@WinCloseMsg", "OFF");
  // SetUp chose the system console. The flag must be cleared before the first DISPLAY, or the
  // texts would go to standard output and no window would be made.
  pcb_->run_flags &= static_cast<uint8_t>(~PCB_RUN_SYSTEM_CONSOLE);
  rcb_->first_program_name = const_cast<char16_t*>(u"LEDGER");
  area_.code_set = CODE_SET_UNICODE;
  std::u16string national = u"\u3042";
  std::string bytes(reinterpret_cast<const char*>(national.data()), 2);
  // Mask 0x2 marks the second operand as national, so one line mixes UTF-8 and UTF-16 operands.
  EXPECT_EQ(display(DISPLAY_UPON_CONSOLE | DISPLAY_NO_ADVANCING, {"TOTAL ", bytes}, "SYSOUT  ", 0x2), 0);
  EXPECT_EQ(display(DISPLAY_UPON_CONSOLE, {"!"}), 0);
  auto* console = static_cast<runcore::CONSOLE_WINDOW*>(rcb_->console_window);
  // The first DISPLAY stores the window in the run unit's block; without it the next line would
  // follow a null pointer.
  ASSERT_NE(console, nullptr);
  auto window = static_cast<platform::ui::WindowHandle>(console->window);
  std::string row = platform::os::utf16_to_utf8(platform::ui::surface_rows(window).at(0)).value_or("?");
  // The row is filled up with blanks, which are cut off here. For a row of blanks alone
  // find_last_not_of gives npos, npos + 1 wraps to 0, and the text compared is empty.
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), "TOTAL \xE3\x81\x82!")
      << "the next DISPLAY continues the line";
  // The keys are posted before the ACCEPT because the test has one thread, which could not type
  // while the statement waits. The carriage return ends the typed line and is not part of the
  // item.
  for (char16_t key : std::u16string(u"ok\r")) platform::ui::post_message(window, platform::ui::kCharMessage, key, 0);
  EXPECT_EQ(accept(ACCEPT_FROM_CONSOLE, 4).second, "ok  ");
  QTR1CNSL(rcb_, 4, nullptr);
  QTR1CNSL(pcb_, 32, nullptr);
}

TEST_F(StatementsDeathTest, AStatementWithoutASourceEndsTheRun) {
  // Source 0 selects no ACCEPT source. The statement runs in a child process, so the end of the
  // run with code 255 leaves the test program alive.
  EXPECT_EXIT(accept(0, 4), testing::ExitedWithCode(255), "9999");
}

}  // namespace
