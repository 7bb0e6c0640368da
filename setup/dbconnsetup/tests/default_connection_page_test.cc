// The Default Connection Info page: what it shows, a server name that is
// not listed, the check, and the defaults it writes.

#include <gtest/gtest.h>

#include "setup/dbconnsetup/tests/page_test_support.h"
#include "setup/dbconnsetup/tool/default_connection_page.h"

namespace page_testing {
namespace {

using namespace dbconnsetup;

class DefaultConnectionPageTest : public SheetTest {
 protected:
  ui::WindowHandle default_page() { return page(kDefaultPage); }
};

std::string servers_and_defaults() {
  return "[SERVER LIST]\r\nALPHA=a\r\nBETA=b\r\nGAMMA=g\r\n[ALPHA]\r\n@SQL_DATASRC=SalesDSN\r\n"
         "[BETA]\r\n@SQL_DATASRC=StockDSN\r\n@SQL_USERID=betauser\r\n@SQL_PASSWORD=" +
         sealed(u"betapw") + "\r\n[GAMMA]\r\n@SQL_USERID=unlisted\r\n"
         "[SQL_DEFAULT_INF]\r\n@SQL_SERVER=ALPHA\r\n@SQL_USERID=dflt\r\n@SQL_PASSWORD=" + sealed(u"dfltpw") + "\r\n";
}

TEST_F(DefaultConnectionPageTest, ShowsTheDefaultsAndAChosenServersLogin) {
  open_sheet(servers_and_defaults());
  EXPECT_EQ(ui::item_text(default_page(), kDefaultServerBox), u"ALPHA");
  EXPECT_EQ(ui::list_items(default_page(), kDefaultServerBox), (std::vector<std::u16string>{u"ALPHA", u"BETA"}));
  EXPECT_EQ(ui::item_text(default_page(), kDefaultUserIdEdit), u"dflt");
  EXPECT_EQ(ui::item_text(default_page(), kDefaultPasswordEdit), u"dfltpw");
  EXPECT_EQ(ui::shown_item_text(default_page(), kDefaultPasswordEdit), u"******");
  EXPECT_FALSE(apply_enabled());
  ASSERT_TRUE(ui::select_list_item(default_page(), kDefaultServerBox, 1));
  EXPECT_EQ(ui::item_text(default_page(), kDefaultUserIdEdit), u"betauser");
  EXPECT_EQ(ui::item_text(default_page(), kDefaultPasswordEdit), u"betapw");
  EXPECT_TRUE(apply_enabled());
  ASSERT_TRUE(ui::click_item(sheet_, ui::kOkCommand));
  EXPECT_EQ(ui::sheet_result(sheet_), 1);
  EXPECT_EQ(runtime_read(u"SQL_DEFAULT_INF", u"@SQL_SERVER"), "BETA");
  EXPECT_EQ(runtime_read(u"SQL_DEFAULT_INF", u"@SQL_USERID"), "betauser");
  EXPECT_EQ(UnscramblePassword(wide(runtime_read(u"SQL_DEFAULT_INF", u"@SQL_PASSWORD"))), u"betapw");
}

TEST_F(DefaultConnectionPageTest, AServerNameNotInTheListIsRefusedWhenTheBoxIsLeft) {
  open_sheet(servers_and_defaults());
  ASSERT_TRUE(ui::type_into_item(default_page(), kDefaultServerBox, u"OMEGA"));
  EXPECT_TRUE(apply_enabled());
  ASSERT_TRUE(ui::focus_item(default_page(), kDefaultUserIdEdit));
  EXPECT_EQ(boxes(), warning("The server name is not exist.", "Default Connection Information"));
  EXPECT_EQ(ui::item_text(default_page(), kDefaultServerBox), u"ALPHA");
  EXPECT_FALSE(apply_enabled());
  // A listed name in another letter case passes.
  ASSERT_TRUE(ui::type_into_item(default_page(), kDefaultServerBox, u"beta"));
  ASSERT_TRUE(ui::focus_item(default_page(), kDefaultUserIdEdit));
  EXPECT_EQ(boxes(), "");
}

TEST_F(DefaultConnectionPageTest, AUserIdWithoutAServerFailsTheCheckOnLeavingAndOnApply) {
  open_sheet("[SERVER LIST]\r\nALPHA=a\r\n[ALPHA]\r\n@SQL_DATASRC=SalesDSN\r\n");
  EXPECT_EQ(ui::item_text(default_page(), kDefaultServerBox), u"");
  ASSERT_TRUE(ui::type_into_item(default_page(), kDefaultUserIdEdit, u"someone"));
  // Leaving shows the check's message and never blocks the switch.
  ASSERT_TRUE(ui::select_tab(sheet_, ui::kSheetTabControl, kScopePage));
  EXPECT_EQ(boxes(), warning("Please specify server name."));
  EXPECT_EQ(state_.defaultPageValid, 0);
  ASSERT_TRUE(ui::select_tab(sheet_, ui::kSheetTabControl, kDefaultPage));
  // OK leaves the page (one message), then its apply answers invalid on that
  // verdict and the sheet stays on it.
  ASSERT_TRUE(ui::click_item(sheet_, ui::kOkCommand));
  EXPECT_EQ(boxes(), warning("Please specify server name."));
  EXPECT_EQ(ui::sheet_result(sheet_), -1);
  EXPECT_EQ(ui::current_sheet_page(sheet_), kDefaultPage);
  ASSERT_TRUE(ui::type_into_item(default_page(), kDefaultUserIdEdit, u""));
  ASSERT_TRUE(ui::click_item(sheet_, ui::kOkCommand));
  EXPECT_EQ(ui::sheet_result(sheet_), 1);
  EXPECT_EQ(bytes_of(file_).find("SQL_DEFAULT_INF"), std::string::npos) << "no server: nothing written";
}

TEST_F(DefaultConnectionPageTest, AServerAppliedOnTheServerPageJoinsTheListOnceThatPageIsLeft) {
  open_sheet("");
  ASSERT_NE(default_page(), nullptr);
  ASSERT_TRUE(ui::select_tab(sheet_, ui::kSheetTabControl, kServerPage));
  ASSERT_TRUE(ui::type_into_item(page(kServerPage), 1002, u"NEWSRV"));
  ASSERT_TRUE(ui::type_into_item(page(kServerPage), 1003, u"SalesDSN"));
  ASSERT_TRUE(ui::click_item(sheet_, ui::kSheetApplyButton));
  EXPECT_TRUE(ui::list_items(default_page(), kDefaultServerBox).empty()) << "made before";
  ASSERT_TRUE(ui::select_tab(sheet_, ui::kSheetTabControl, kDefaultPage));
  ASSERT_TRUE(ui::type_into_item(default_page(), kDefaultUserIdEdit, u"u"));
  EXPECT_EQ(ui::list_items(default_page(), kDefaultServerBox), (std::vector<std::u16string>{u"NEWSRV"}));
}

}  // namespace
}  // namespace page_testing
