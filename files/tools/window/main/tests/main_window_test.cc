// The main window: its start-up, menus and code-set choice (countries 1 and
// 81, with and without the conversion library), help, About, the end of a
// session while a command runs, and closing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "files/tools/window/dialogs/dialog_layouts.h"
#include "files/tools/window/main/command_menu.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/print_setup.h"
#include "files/tools/window/tests/main_test_fixture.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/terminal/text_surface.h"

namespace filetoolwin_testing {
namespace {

using namespace filetoolwin;

bool has_item(ui::MenuHandle menu, uint32_t item) {
  return ui::menu_item_state(menu, item, ui::MenuBy::kCommand) != ui::kMenuNoItem;
}
// Tests the bit without ruling out the no-item value, so it should be asked about items the menu
// holds.
bool is_checked(ui::MenuHandle menu, uint32_t item) {
  return (ui::menu_item_state(menu, item, ui::MenuBy::kCommand) & ui::kMenuChecked) != 0;
}
// Cuts each UTF-16 unit down to one char, which is right for the ASCII captions compared here but
// not for Japanese ones.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The captions come from the texts, not from the Japanese defaults in the tables, so these
// expectations also show that the replacement reached the items inside the popups.
TEST_F(MainWindowTest, StartUpReplacesTheCaptionsAndBuildsTheCodeSetMenuOfCountryOne) {
  EXPECT_EQ(narrow(ui::window_title(main_)), "COBOL FILE UTILITY [Shift-JIS]");
  ui::MenuHandle bar = ui::window_menu(main_);
  // Two menus from the tables plus the inserted code-set menu, which moves Help to position 2.
  ASSERT_EQ(ui::menu_item_count(bar), 3);
  EXPECT_EQ(narrow(ui::menu_item_text(bar, 0, ui::MenuBy::kPosition)), "&Command");
  EXPECT_EQ(narrow(ui::menu_item_text(bar, 1, ui::MenuBy::kPosition)), "Code &Set");
  EXPECT_EQ(narrow(ui::menu_item_text(bar, 2, ui::MenuBy::kPosition)), "&Help");
  EXPECT_EQ(narrow(ui::menu_item_text(bar, kLoadCommand, ui::MenuBy::kCommand)), "&Load...");
  EXPECT_EQ(narrow(ui::menu_item_text(bar, kExitCommand, ui::MenuBy::kCommand)), "E&xit");
  // The Command menu: separators after 108, 109 and 113.
  ui::MenuHandle commands = ui::sub_menu(bar, 0);
  // Fifteen commands and three separators; the last separator, at 16, leaves Exit alone at 17.
  ASSERT_EQ(ui::menu_item_count(commands), 18);
  for (int separator : {8, 12, 16}) EXPECT_EQ(ui::menu_item_state(commands, separator, ui::MenuBy::kPosition), ui::kMenuSeparator);
  // The code-set menu: a popup in a popup; no EBCDIC items outside Japan.
  ui::MenuHandle choices = ui::sub_menu(ui::sub_menu(bar, 1), 0);
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(narrow(ui::menu_item_text(ui::sub_menu(bar, 1), 0, ui::MenuBy::kPosition)), "Code &set");
  EXPECT_TRUE(is_checked(bar, kShiftJisItem));
  EXPECT_FALSE(has_item(bar, kEbcdicKanaItem));
  EXPECT_FALSE(has_item(bar, kEbcdicAsciiItem));
  // Shift-JIS and the Unicode popup; a Japanese system has the EBCDIC popup between them.
  EXPECT_EQ(ui::menu_item_count(choices), 2);
  EXPECT_EQ(ui::menu_item_state(choices, 1, ui::MenuBy::kPosition), ui::kMenuPopup) << "Unicode is not grayed";
  EXPECT_EQ(current_owner_window(), main_);
}

TEST_F(MainWindowTest, ChoosingACodeSetChecksItAndRetitles) {
  ui::MenuHandle bar = ui::window_menu(main_);
  struct Choice {
    uint32_t item;
    const char* title;
    int32_t code_set, byte_order;
  };
  // Shift-JIS comes last because it is already checked at start: returning to it shows that the
  // Unicode mark is cleared and the byte order falls back to 367.
  for (const Choice& choice : {Choice{kUnicodeBigItem, "COBOL FILE UTILITY [Unicode big-endian]", 358, 366},
                               Choice{kUnicodeLittleItem, "COBOL FILE UTILITY [Unicode little-endian]", 358, 367},
                               Choice{kShiftJisItem, "COBOL FILE UTILITY [Shift-JIS]", 315, 367}}) {
    ASSERT_TRUE(choose(choice.item));
    EXPECT_EQ(narrow(ui::window_title(main_)), choice.title);
    // The EBCDIC items are left out, since this menu does not hold them.
    for (uint32_t item : {kShiftJisItem, kUnicodeLittleItem, kUnicodeBigItem}) {
      EXPECT_EQ(is_checked(bar, item), item == choice.item) << item;
    }
    EXPECT_EQ(chosen_code_set_text(), choice.code_set);
    EXPECT_EQ(chosen_byte_order_text(), choice.byte_order);
  }
  EXPECT_FALSE(choose(kEbcdicKanaItem)) << "no EBCDIC outside Japan";
  // Sent straight to the window procedure, past the helper, so that choose_code_set itself has to
  // turn the missing item away.
  ui::send_message(main_, ui::kCommandMessage, kEbcdicKanaItem, 0);
  EXPECT_EQ(chosen_code_set_text(), 315) << "a command the menu does not hold changes nothing";
  // The argument is a text id and not a menu item: EBCDIC ASCII is 317 here, not 602.
  EXPECT_EQ(convert_dialog_for(315), 110);
  EXPECT_EQ(convert_dialog_for(317), 115);
  EXPECT_EQ(convert_dialog_for(358), 116);
}

// Runs the Japanese case in a fresh copy of this test program, since the
// country is read once per process.
int run_as_japanese(const char* test, bool without_library) {
  pid_t child = fork();
  if (child == 0) {
    // Set after the fork, so the variables change the child alone and the parent keeps its own
    // country.
    setenv("LANG", "ja_JP.UTF-8", 1);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    // Without this mark the child's test would be skipped, and a skipped test still ends with 0,
    // which would look like success.
    setenv("FILETOOLWIN_JAPANESE_CHILD", "1", 1);
    if (without_library) setenv("COBPLAT_FAULT", "library_load:libcharsetlib.so", 1);
    // Names one test, so the child does not run the country test again and start further children.
    std::string filter = std::string("--gtest_filter=MainWindowJapanese.") + test;
    execl("/proc/self/exe", "filetoolwin_tests", filter.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. The nonzero code makes the parent's comparison with 0 fail, and
    // _exit skips the exit handlers inherited from the parent.
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and is reported as -1, which also differs from 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(MainWindowTest, TheJapaneseMenuHasEbcdicGrayedWithoutTheConversionLibrary) {
  EXPECT_EQ(run_as_japanese("WithLibrary", false), 0);
  EXPECT_EQ(run_as_japanese("WithoutLibrary", true), 0);
}

class MainWindowJapanese : public MainWindowTest {
 protected:
  void SetUp() override {
    // Returns before the base SetUp, so an ordinary run of the whole program does not start a main
    // window here under the wrong country.
    if (std::getenv("FILETOOLWIN_JAPANESE_CHILD") == nullptr) GTEST_SKIP() << "run by the country test";
    MainWindowTest::SetUp();
  }
  // The fixture's LANG=C would make the child's country 1: it is put back.
  testing_support::ScopedEnv japanese_{"LANG", "ja_JP.UTF-8"};
  // LC_ALL outranks LANG, so both are set. Members are constructed after the base class and before
  // SetUp, hence these values are in place when the window starts.
  testing_support::ScopedEnv japanese_all_{"LC_ALL", "ja_JP.UTF-8"};
};

TEST_F(MainWindowJapanese, WithLibrary) {
  // Stops the test if the environment did not take effect; the expectations below hold for country
  // 81 only.
  ASSERT_EQ(program_state().country, 81);
  ui::MenuHandle bar = ui::window_menu(main_);
  ui::MenuHandle choices = ui::sub_menu(ui::sub_menu(bar, 1), 0);
  // Shift-JIS, the EBCDIC popup and the Unicode popup, in that order.
  ASSERT_EQ(ui::menu_item_count(choices), 3);
  EXPECT_EQ(ui::menu_item_state(choices, 1, ui::MenuBy::kPosition), ui::kMenuPopup) << "EBCDIC not grayed";
  ASSERT_TRUE(choose(kEbcdicAsciiItem));
  EXPECT_EQ(chosen_code_set_text(), 317);
  EXPECT_EQ(narrow(ui::window_title(main_)), "COBOL FILE UTILITY [EBCDIC ASCII]");
  ASSERT_TRUE(choose(kEbcdicKanaItem));
  EXPECT_EQ(chosen_code_set_text(), 316);
  // The convert dialog of the EBCDIC code sets has the kanji item button.
  play({check([](ui::WindowHandle dialog) {
          EXPECT_NE(ui::dialog_item(dialog, kKanjiItemButton), nullptr);
          EXPECT_EQ(narrow(ui::window_title(dialog)), "CONVERSION ITEMS [EBCDIC kana]");
        }),
        cancel()});
  // The answers are queued beforehand, since this call returns only after the dialog has ended.
  // The choice is 316 by now, so dialog 115 opens.
  ASSERT_TRUE(choose(kConvertCommand));
}

TEST_F(MainWindowJapanese, WithoutLibrary) {
  ASSERT_EQ(program_state().conversion.bound, 0);
  ui::MenuHandle choices = ui::sub_menu(ui::sub_menu(ui::window_menu(main_), 1), 0);
  // The popup is still built without the library; its state must be exactly popup plus grayed.
  EXPECT_EQ(ui::menu_item_state(choices, 1, ui::MenuBy::kPosition), ui::kMenuPopup | ui::kMenuGrayed);
  // The item exists under the grayed popup, so the refusal expected here is due to the graying and
  // not to a missing item.
  EXPECT_FALSE(choose(kEbcdicKanaItem));
  EXPECT_EQ(chosen_code_set_text(), 315);
  EXPECT_TRUE(choose(kUnicodeBigItem)) << "Unicode stays open";
}

std::vector<intptr_t> end_answers;
ui::WindowHandle asking_window = nullptr;
// A command during whose run the system asks whether the session may end.
int32_t command_asking_for_the_end(int32_t, char**) {
  // Sent, not posted: the answer must come back while the command is still running. A posted
  // question would wait until later.
  end_answers.push_back(ui::send_message(asking_window, ui::kQueryEndSessionMessage, 0, 0));
  return 0;
}

TEST_F(MainWindowTest, TheSessionMayNotEndWhileACommandRuns) {
  end_answers.clear();
  asking_window = main_;
  replace("FU1ATTR", &command_asking_for_the_end);
  // OK runs the command and leaves the dialog open, so a cancel is needed to end it.
  play({type(kInputEdit, u"/tmp/x.idx"), ok(), cancel()});
  ASSERT_TRUE(choose(kAttributesCommand));
  // One answer, and it is 0: the command ran once and the session was refused.
  EXPECT_EQ(end_answers, std::vector<intptr_t>{0});
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|A utility command is running; the session cannot end now.\n\n");
  EXPECT_FALSE(command_running());
  // The same question gets 1 after the command, so the refusal depends on the running command and
  // does not stick.
  EXPECT_EQ(ui::send_message(main_, ui::kQueryEndSessionMessage, 0, 0), 1);
}

// The window a command's windows are owned by, as the command saw it.
ui::WindowHandle owner_in_command = nullptr;
// Notes the owner during the run, because run_menu_command has put the main window back by the
// time the test can look.
int32_t command_noting_its_owner(int32_t, char**) {
  owner_in_command = current_owner_window();
  return 0;
}

// A command's dialog owns what the command opens, the main window owns the
// next command's dialog, and once the main window is gone no window does:
// a closed window's handle may come back as a later window's.
TEST_F(MainWindowTest, TheOwnerIsNeverAClosedWindow) {
  owner_in_command = nullptr;
  replace("FU1ATTR", &command_noting_its_owner);
  play({type(kInputEdit, u"/tmp/x.idx"), ok(), cancel()});
  ASSERT_TRUE(choose(kAttributesCommand));
  EXPECT_NE(owner_in_command, nullptr);
  // Neither null nor the main window, which leaves the command's dialog as the owner.
  EXPECT_NE(owner_in_command, main_);
  EXPECT_EQ(current_owner_window(), main_);
  ui::send_message(main_, ui::kCloseMessage, 0, 0);
  EXPECT_FALSE(ui::is_window(main_));
  // Cleared by the destroy message, which is handled before the close message sent above returns.
  EXPECT_EQ(current_owner_window(), nullptr);
}

TEST_F(MainWindowTest, HelpContentsByF1TopicsFromTheDialogsAndEveryHelpWindowClosedAtTheEnd) {
  ui::clear_help_requests();
  // Posted so that the key goes through the message loop, where the accelerators are applied; a
  // message sent directly would bypass them.
  ui::post_message(main_, ui::kKeyDownMessage, ui::kKeyF1, 0);
  // Waits behind F1 in the queue and makes the loop end by itself.
  ui::post_message(main_, ui::kCommandMessage, kExitCommand, 0);
  play({});
  filetoolwin::run_main_loop();
  EXPECT_FALSE(ui::is_window(main_));
  std::vector<ui::HelpRequest> requests = ui::help_requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].command, ui::HelpCommand::kContents);
  EXPECT_TRUE(requests[0].file.ends_with("/filetoolwin.chm")) << requests[0].file;
  // The close-all request comes from close_main_window, after the contents request made by F1.
  EXPECT_EQ(requests[1].command, ui::HelpCommand::kCloseAll);
}

TEST_F(MainWindowTest, TheDialogsAskForTheirHelpTopics) {
  ui::clear_help_requests();
  // Asks twice, by the Help button and by F1 in the input field. Both give the sort dialog's topic
  // 26, not the contents that F1 shows in the main window.
  play({click(kHelpButton), [](ui::WindowHandle dialog) { ui::press_key(dialog, kInputEdit, ui::kKeyF1); }, cancel()});
  ASSERT_TRUE(choose(kSortCommand));
  std::vector<ui::HelpRequest> requests = ui::help_requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].topic, 26u);
  EXPECT_EQ(requests[1].topic, 26u);
}

TEST_F(MainWindowTest, AboutShowsWhereTheExclusiveLockRangeIs) {
  play({check([](ui::WindowHandle dialog) {
          EXPECT_EQ(narrow(ui::window_title(dialog)), "About COBOL File Utility");
          EXPECT_EQ(narrow(ui::item_text(dialog, 6000)), "Additional Information :");
          EXPECT_EQ(narrow(ui::item_text(dialog, 6001)),
                    "The file manager's exclusive lock range\r\nis at its standard place.");
        }),
        ok()});
  ASSERT_TRUE(choose(kAboutCommand));
}

TEST_F(MainWindowTest, ThePrinterChosenInTheSetUpIsKeptForTheNextPrint) {
  testing_support::ScopedEnv printer("COBPLAT_PRINTER_ANSWER", "No Such Printer");
  play({click(kPrinterButton), cancel()});
  ASSERT_TRUE(choose(kPrintCommand));
  ui::PrintDialogRecord& record = print_dialog_record();
  // The names survive although the dialog was cancelled, as they live in the shared print record
  // and not in the command's request.
  ASSERT_TRUE(record.device_names);
  EXPECT_EQ(record.device_names->device, "No Such Printer");
  EXPECT_EQ(record.owner, main_);
  EXPECT_EQ(record.flags, ui::kPrintReturnDeviceContext | ui::kPrintNoPageNumbers | ui::kPrintNoSelection);
  // Starts as true so that the false expected below proves that the call wrote it. A null result
  // alone does not tell an unknown printer from a cancelled choice.
  bool cancelled = true;
  EXPECT_EQ(run_print_dialog(&cancelled), nullptr) << "an unknown printer gives no device context";
  EXPECT_FALSE(cancelled);
  // Overrides the first setting of the same variable until the test ends.
  testing_support::ScopedEnv cancel_answer("COBPLAT_PRINTER_ANSWER", "CANCEL");
  EXPECT_EQ(run_print_dialog(&cancelled), nullptr);
  EXPECT_TRUE(cancelled);
  // Cancelling must leave the printer chosen earlier in place.
  EXPECT_EQ(record.device_names->device, "No Such Printer");
}

TEST_F(MainWindowTest, ThePaintedWindowShowsItsTwoLines) {
  // Sent directly, so painting is done when the call returns and the rows can be read without
  // running a loop.
  ui::send_message(main_, ui::kPaintMessage, 0, 0);
  std::string shown;
  for (const std::u16string& row : ui::surface_rows(main_)) shown += narrow(row) + "\n";
  // Looks for parts of the lines and not for their columns, so the test does not depend on the
  // window size or the centring.
  EXPECT_NE(shown.find("COBOL"), std::string::npos) << shown;
  EXPECT_NE(shown.find("File Utility"), std::string::npos) << shown;
}

}  // namespace
}  // namespace filetoolwin_testing
