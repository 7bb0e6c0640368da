// The whole program driven by a script of user actions: the file-name
// dialog, then the property sheet, whose title tells the file's encoding.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "setup/dbconnsetup/tests/page_test_support.h"
#include "setup/dbconnsetup/tool/connection_scope_page.h"
#include "setup/dbconnsetup/tool/file_name_dialog.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace page_testing {
namespace {

using namespace dbconnsetup;

std::vector<std::function<void()>> program_script;
size_t program_step = 0;

ui::WindowHandle dialog_named(std::u16string_view title) {
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(window) == title) return window;
  }
  return nullptr;
}

// A click ends a dialog by sending, not posting; the message posted after it
// lets the dialog's loop see the end.
void wake(ui::WindowHandle dialog) { ui::post_message(dialog, 0, 0, 0); }

void act_in_program(int32_t) {
  if (program_step < program_script.size()) {
    program_script[program_step++]();
  } else {
    ui::post_quit_message(0);
  }
}

class ProgramTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    program_step = 0;
    ui::set_input_source(&act_in_program);
  }
  void TearDown() override {
    ui::set_input_source(nullptr);
    SheetTest::TearDown();
  }
};

TEST_F(ProgramTest, CancelInTheFileNameDialogEndsWithoutCreatingAnything) {
  program_script = {[this] {
    ui::WindowHandle dialog = dialog_named(u"COBOL ODBC Setup : file name");
    ASSERT_NE(dialog, nullptr);
    ui::type_into_item(dialog, kFileNameEdit, wide(file_));
    ui::click_item(dialog, ui::kCancelCommand);
    wake(dialog);
  }};
  EXPECT_EQ(run_dbconnsetup(), 0);
  EXPECT_EQ(program_step, 1u);
  struct stat status {};
  EXPECT_NE(stat(file_.c_str(), &status), 0);
  EXPECT_EQ(boxes(), "");
}

TEST_F(ProgramTest, ANewFileIsMadeAndTheSheetSavesOnlyWhatAPageApplies) {
  struct {
    const char* answer;
    std::u16string title;
    std::string mark;
  } cases[] = {{"YES", u"COBOL ODBC Setup : ODBC information", ""},
               {"NO", u"COBOL ODBC Setup : ODBC information(UTF-8)", "\xEF\xBB\xBF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    unlink(file_.c_str());
    program_step = 0;
    testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", c.answer);
    program_script = {[this] {
                        ui::WindowHandle dialog = dialog_named(u"COBOL ODBC Setup : file name");
                        ASSERT_NE(dialog, nullptr);
                        ui::type_into_item(dialog, kFileNameEdit, u" \"" + wide(file_) + u"\" ");
                        ui::click_item(dialog, ui::kOkCommand);
                        wake(dialog);
                      },
                      [&c] {
                        ui::WindowHandle sheet = dialog_named(c.title);
                        ASSERT_NE(sheet, nullptr);
                        ui::select_tab(sheet, ui::kSheetTabControl, kScopePage);
                        ui::click_item(ui::sheet_page(sheet, kScopePage), kScopeThread);
                        ui::click_item(sheet, ui::kOkCommand);
                        wake(sheet);
                      }};
    EXPECT_EQ(run_dbconnsetup(), 0);
    EXPECT_EQ(program_step, 2u);
    EXPECT_EQ(bytes_of(file_), c.mark + "[CONNECTION_SCOPE]\r\n@SQL_CONNECTION_SCOPE=THREAD\r\n");
    EXPECT_EQ(runtime_read(u"CONNECTION_SCOPE", u"@SQL_CONNECTION_SCOPE"), "THREAD");
    std::string shown = boxes();
    EXPECT_NE(shown.find("Message|information|normal|Created new file.\n"), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace page_testing

namespace page_testing {
namespace {

class JapaneseTextsTest : public SheetTest {
 protected:
  testing_support::ScopedEnv language_{"LC_ALL", "ja_JP.UTF-8"};
};

TEST_F(JapaneseTextsTest, AJapaneseUserGetsTheJapaneseTextsUnderTheSameIds) {
  EXPECT_EQ(tool_text(kMessageSpecifyFileName), "ファイル名を指定してください。");
  EXPECT_EQ(tool_text(kHelpFileName), "dbconnsetup.chm");
  open_sheet("", 65001);
  EXPECT_EQ(ui::window_title(sheet_), u"COBOL ODBC セットアップ : ODBC情報(UTF-8)");
  EXPECT_EQ(ui::list_items(sheet_, ui::kSheetTabControl),
            (std::vector<std::u16string>{u"サーバ情報", u"既定の接続情報", u"接続スコープ"}));
  ui::type_into_item(page(kServerPage), 1046, u"user");
  ui::select_tab(sheet_, ui::kSheetTabControl, kScopePage);
  EXPECT_EQ(boxes(), "メッセージ|warning|normal|サーバ名とデータソース名を指定してください。\n");
}

}  // namespace
}  // namespace page_testing
