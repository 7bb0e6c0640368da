// The Connection Scope page: the button each stored word checks, and the
// word a click writes.

#include <gtest/gtest.h>

#include "setup/dbconnsetup/tests/page_test_support.h"
#include "setup/dbconnsetup/tool/connection_scope_page.h"

namespace page_testing {
namespace {

using namespace dbconnsetup;

class ConnectionScopePageTest : public SheetTest {};

TEST_F(ConnectionScopePageTest, TheStoredWordChecksItsButton) {
  struct {
    const char* file;
    uint32_t button;
  } cases[] = {
      {"", kScopeProcess},
      {"[CONNECTION_SCOPE]\r\n@SQL_CONNECTION_SCOPE=THREAD\r\n", kScopeThread},
      {"[connection_scope]\r\n@sql_connection_scope=OBJECT_INSTANCE\r\n", kScopeObjectInstance},
      {"[CONNECTION_SCOPE]\r\n@SQL_CONNECTION_SCOPE=PROCESS\r\n", kScopeProcess},
      {"[CONNECTION_SCOPE]\r\n@SQL_CONNECTION_SCOPE=thread\r\n", kScopeProcess},
      {"[CONNECTION_SCOPE]\r\n@SQL_CONNECTION_SCOPE=unknown\r\n", kScopeProcess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (sheet_ != nullptr) ui::destroy_window(sheet_);
    state_.document.reset();
    open_sheet(c.file);
    for (uint32_t button : {kScopeProcess, kScopeThread, kScopeObjectInstance}) {
      EXPECT_EQ(ui::send_item_message(page(kScopePage), button, ui::kButtonGetCheckMessage, 0, 0),
                static_cast<intptr_t>(button == c.button ? ui::kChecked : ui::kUnchecked));
    }
  }
}

TEST_F(ConnectionScopePageTest, AClickChangesThePageAndApplyRewritesTheHandEditedFile) {
  open_sheet("  [ connection_scope ]  \n ; kept \n @SQL_CONNECTION_SCOPE = PROCESS \n");
  EXPECT_FALSE(apply_enabled());
  ASSERT_TRUE(ui::click_item(page(kScopePage), kScopeProcess));
  EXPECT_FALSE(apply_enabled()) << "the same choice again";
  ASSERT_TRUE(ui::click_item(page(kScopePage), kScopeObjectInstance));
  EXPECT_TRUE(apply_enabled());
  ASSERT_TRUE(ui::click_item(sheet_, ui::kSheetApplyButton));
  EXPECT_EQ(bytes_of(file_), "[connection_scope]\r\n ; kept \r\n@SQL_CONNECTION_SCOPE=OBJECT_INSTANCE\r\n");
  EXPECT_EQ(runtime_read(u"CONNECTION_SCOPE", u"@SQL_CONNECTION_SCOPE"), "OBJECT_INSTANCE");
  EXPECT_FALSE(apply_enabled());
}

}  // namespace
}  // namespace page_testing
