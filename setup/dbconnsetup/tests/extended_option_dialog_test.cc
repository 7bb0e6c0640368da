// The Extended Option dialog: options loaded from the server's section, the
// cursor library's conditions, the query timeout's limits and the up-down
// control; and the page's button running it modally.

#include <gtest/gtest.h>

#include <functional>

#include "setup/dbconnsetup/tests/page_test_support.h"
#include "setup/dbconnsetup/tool/extended_option_dialog.h"
#include "setup/dbconnsetup/tool/server_info_page.h"

namespace page_testing {
namespace {

using namespace dbconnsetup;

class ExtendedOptionTest : public SheetTest {
 protected:
  void open_dialog(const std::u16string& server) {
    state_.server.extendedFor = server;
    dialog_ = ui::create_dialog(extended_option_dialog_template(false), &extended_option_dialog_procedure,
                                page(kServerPage), reinterpret_cast<intptr_t>(&state_));
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    if (dialog_ != nullptr) ui::destroy_window(dialog_);
    SheetTest::TearDown();
  }
  bool checked(uint32_t id) {
    return ui::send_item_message(dialog_, id, ui::kButtonGetCheckMessage, 0, 0) == static_cast<intptr_t>(ui::kChecked);
  }
  ui::WindowHandle dialog_ = nullptr;
};

const std::string kOptions =
    "[SERVER LIST]\r\nALPHA=a\r\n[ALPHA]\r\n@SQL_DATASRC=SalesDSN\r\n@SQL_CONCURRENCY=LOCK\r\n"
    "@SQL_CURSOR_TYPE=KEYSET_DRIVEN\r\n@SQL_ODBC_CURSORS=USE_ODBC\r\n@SQL_QUERY_TIMEOUT=12345678901\r\n"
    "[BARE]\r\n@SQL_DATASRC=SalesDSN\r\n";

TEST_F(ExtendedOptionTest, TheServersOptionsAreLoadedAndTheCursorLibraryNeedsValuesAndStatic) {
  open_sheet(kOptions);
  open_dialog(u"ALPHA");
  EXPECT_TRUE(checked(kConcurrencyLock) && checked(kCursorKeysetDriven) && checked(kUseCursorLibrary));
  EXPECT_EQ(ui::item_text(dialog_, kQueryTimeoutEdit), u"12345678901");
  EXPECT_EQ(state_.server.queryTimeout, u"1234567890") << "cut to ten characters";
  ASSERT_TRUE(ui::click_item(dialog_, kExtendedOk));
  EXPECT_EQ(boxes(), warning("To use the Cursor Library, specify \"Values\" for concurrent execution of cursors, and "
                             "\"Static\" for the type of cursors."));
  EXPECT_FALSE(state_.server.optionsConfirmed);
  ASSERT_TRUE(ui::click_item(dialog_, kUseDriverCursor));
  ASSERT_TRUE(ui::click_item(dialog_, kUseCursorLibrary));
  EXPECT_TRUE(checked(kConcurrencyValues) && checked(kCursorStatic));
  EXPECT_EQ(boxes(), warning("To enable using the \"Cursor Library,\" specify \"Values\" for concurrent execution of "
                             "cursors, and \"Static\" for the type of cursors."));
  ASSERT_TRUE(ui::type_into_item(dialog_, kQueryTimeoutEdit, u"7"));
  ASSERT_TRUE(ui::click_item(dialog_, kExtendedOk));
  EXPECT_EQ(boxes(), "");
  EXPECT_TRUE(state_.server.optionsConfirmed);
  EXPECT_EQ(state_.server.concurrency, u"VALUES");
  EXPECT_EQ(state_.server.cursorType, u"STATIC");
  EXPECT_EQ(state_.server.cursorLibrary, u"USE_ODBC");
  EXPECT_EQ(state_.server.queryTimeout, u"7");
}

TEST_F(ExtendedOptionTest, TheQueryTimeoutIsADecimalNumberUpTo4294967285) {
  struct {
    std::u16string typed;
    bool accepted;
    std::u16string kept;
  } cases[] = {
      {u"4294967285", true, u"4294967285"}, {u"4294967286", false, u""}, {u"12a", false, u""},
      {u"-1", false, u""},                  {u"", true, u"0"},           {u"0000000000", true, u"0000000000"},
  };
  open_sheet(kOptions);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    state_.server.optionsConfirmed = false;
    open_dialog(u"BARE");
    EXPECT_EQ(ui::item_text(dialog_, kQueryTimeoutEdit), u"0") << "a missing timeout shows 0";
    ASSERT_TRUE(ui::type_into_item(dialog_, kQueryTimeoutEdit, c.typed));
    ASSERT_TRUE(ui::click_item(dialog_, kExtendedOk));
    EXPECT_EQ(state_.server.optionsConfirmed, c.accepted);
    EXPECT_EQ(boxes(), c.accepted ? "" : warning("Please specify valid value at query timeout."));
    if (c.accepted) {
      EXPECT_EQ(state_.server.queryTimeout, c.kept);
    }
    ui::destroy_window(dialog_);
    dialog_ = nullptr;
  }
}

TEST_F(ExtendedOptionTest, TheArrowsStopAt32767AndConfirmedOptionsAreShownAgain) {
  open_sheet(kOptions);
  state_.server.optionsConfirmed = true;
  state_.server.concurrency = u"ROWVER";
  state_.server.cursorType = u"DYNAMIC";
  state_.server.cursorLibrary = u"USE_DRIVER";
  state_.server.queryTimeout = u"32766";
  open_dialog(u"ALPHA");
  EXPECT_TRUE(checked(kConcurrencyRowver) && checked(kCursorDynamic) && checked(kUseDriverCursor));
  ASSERT_TRUE(ui::spin_item(dialog_, kQueryTimeoutSpin, 3));
  EXPECT_EQ(ui::item_text(dialog_, kQueryTimeoutEdit), u"32767");
  ASSERT_TRUE(ui::click_item(dialog_, kExtendedCancel));
  EXPECT_EQ(state_.server.queryTimeout, u"32766") << "Cancel keeps the options";
}

// The page's button runs the dialog modally; a script acts in it.
std::vector<std::function<void()>> extended_script;
size_t extended_step = 0;

ui::WindowHandle window_titled(std::u16string_view title) {
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(window) == title) return window;
  }
  return nullptr;
}

void act_in_dialog(int32_t) {
  if (extended_step < extended_script.size()) {
    extended_script[extended_step++]();
  } else {
    ui::post_quit_message(0);
  }
}

TEST_F(ExtendedOptionTest, ThePagesButtonRunsTheDialogAndConfirmedOptionsMarkThePageChanged) {
  open_sheet(kOptions);
  ASSERT_TRUE(ui::select_list_item(page(kServerPage), kServerBox, 0));
  extended_step = 0;
  extended_script = {[] {
    ui::WindowHandle dialog = window_titled(u"Server Info : Extended Option");
    ASSERT_NE(dialog, nullptr);
    ui::click_item(dialog, kConcurrencyValues);
    ui::click_item(dialog, kCursorStatic);
    ui::click_item(dialog, kExtendedOk);
    ui::post_message(dialog, 0, 0, 0);  // the loop sees the end with the next message
  }};
  ui::set_input_source(&act_in_dialog);
  EXPECT_FALSE(apply_enabled());
  ASSERT_TRUE(ui::click_item(page(kServerPage), kExtendedOptionButton));
  ui::set_input_source(nullptr);
  EXPECT_EQ(extended_step, 1u);
  EXPECT_TRUE(state_.server.optionsConfirmed);
  EXPECT_TRUE(apply_enabled());
  ASSERT_TRUE(ui::click_item(sheet_, ui::kSheetApplyButton));
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_CONCURRENCY"), "VALUES");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_ODBC_CURSORS"), "USE_ODBC");
  EXPECT_FALSE(state_.server.optionsConfirmed);
}

}  // namespace
}  // namespace page_testing
