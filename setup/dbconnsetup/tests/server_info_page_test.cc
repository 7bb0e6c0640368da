// The Server Info page driven by the user's actions: the configured
// servers, defaults copied at creation, loading and applying a server, the
// page's check, and the file read back by the runtime and used by isql.

#include <gtest/gtest.h>

#include <cstdio>

#include "setup/dbconnsetup/tests/page_test_support.h"
#include "setup/dbconnsetup/tool/server_info_page.h"

namespace page_testing {
namespace {

using namespace dbconnsetup;

class ServerInfoPageTest : public SheetTest {
 protected:
  ui::WindowHandle server_page() { return page(kServerPage); }
  bool checked(uint32_t id) {
    return ui::send_item_message(server_page(), id, ui::kButtonGetCheckMessage, 0, 0) ==
           static_cast<intptr_t>(ui::kChecked);
  }
  // Types a name into the server box and moves on, as a user leaving it.
  void type_server(const std::u16string& name) {
    ASSERT_TRUE(ui::type_into_item(server_page(), kServerBox, name));
    ASSERT_TRUE(ui::focus_item(server_page(), kCommentEdit));
  }
};

const std::string kServers =
    "[SERVER LIST]\r\n; a comment\r\nALPHA=Alpha sales\r\nBETA=no data source\r\nGAMMA=no section\r\n"
    "[ALPHA]\r\n@SQL_DATASRC=SalesDSN\r\n@SQL_ACCESS_MODE=READ_WRITE\r\n@SQL_COMMIT_MODE=AUTO\r\n"
    "@SQL_CONCURRENCY=LOCK\r\n@SQL_CURSOR_TYPE=STATIC\r\n@SQL_QUERY_TIMEOUT=30\r\n"
    "[BETA]\r\n@SQL_USERID=beta\r\n";

TEST_F(ServerInfoPageTest, ConfiguredServersAreListedAndTakeTheDefaultLoginAtOnce) {
  open_sheet(kServers + "[SQL_DEFAULT_INF]\r\n@SQL_USERID=dflt\r\n@SQL_PASSWORD=" + sealed(u"dfltpw") + "\r\n");
  EXPECT_EQ(ui::list_items(server_page(), kServerBox), (std::vector<std::u16string>{u"ALPHA", u"GAMMA"}));
  EXPECT_EQ(ui::list_items(server_page(), kDataSourceBox), (std::vector<std::u16string>{u"SalesDSN", u"StockDSN"}));
  EXPECT_TRUE(checked(kReadOnlyAccess) && checked(kManualCommit) && checked(kMachineDataSource));
  EXPECT_EQ(boxes(), "");
  // Saved at once: ALPHA took the default login; GAMMA, which has no section
  // of its own, was left as it is so that it stays configured.
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_USERID"), "dflt");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_PASSWORD"), runtime_read(u"SQL_DEFAULT_INF", u"@SQL_PASSWORD"));
  EXPECT_EQ(UnscramblePassword(wide(runtime_read(u"ALPHA", u"@SQL_PASSWORD"))), u"dfltpw");
  EXPECT_EQ(bytes_of(file_).find("[GAMMA]"), std::string::npos);
  EXPECT_FALSE(apply_enabled());
}

TEST_F(ServerInfoPageTest, AChosenServerIsLoadedAndApplyingRewritesIt) {
  open_sheet(kServers + "[SQL_DEFAULT_INF]\r\n@SQL_USERID=dflt\r\n");
  ASSERT_TRUE(ui::select_list_item(server_page(), kServerBox, 0));
  EXPECT_EQ(ui::item_text(server_page(), kDataSourceBox), u"SalesDSN");
  EXPECT_EQ(ui::item_text(server_page(), kUserIdEdit), u"dflt");
  EXPECT_EQ(ui::item_text(server_page(), kCommentEdit), u"Alpha sales");
  EXPECT_TRUE(checked(kReadWriteAccess) && checked(kAutoCommit) && checked(kMachineDataSource));
  EXPECT_FALSE(apply_enabled());
  ASSERT_TRUE(ui::type_into_item(server_page(), kPasswordEdit, u"pw"));
  ASSERT_TRUE(ui::type_into_item(server_page(), kCommentEdit, u""));
  EXPECT_TRUE(apply_enabled());
  ASSERT_TRUE(ui::click_item(sheet_, ui::kSheetApplyButton));
  EXPECT_EQ(boxes(), "");
  EXPECT_FALSE(apply_enabled());
  EXPECT_EQ(runtime_read(u"SERVER LIST", u"ALPHA"), "ALPHA") << "an empty comment writes the server's name";
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_ACCESS_MODE"), "READ_WRITE");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_COMMIT_MODE"), "AUTO");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_CONCURRENCY"), "LOCK");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_CURSOR_TYPE"), "STATIC");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_ODBC_CURSORS"), "USE_DRIVER");
  EXPECT_EQ(runtime_read(u"ALPHA", u"@SQL_QUERY_TIMEOUT"), "30");
  std::u16string stored = wide(runtime_read(u"ALPHA", u"@SQL_PASSWORD"));
  EXPECT_EQ(UnscramblePassword(stored), u"pw");
  EXPECT_EQ(bytes_of(file_).find("@SQL_DATASRC_KIND"), std::string::npos) << "a machine source never had the key";
  // The page is built again with the server still shown.
  EXPECT_EQ(ui::item_text(server_page(), kServerBox), u"ALPHA");
  EXPECT_EQ(ui::list_items(server_page(), kServerBox), (std::vector<std::u16string>{u"ALPHA", u"GAMMA"}));
}

TEST_F(ServerInfoPageTest, ANewServerNameTakesTheOptionsOfTheServerShownBefore) {
  open_sheet(kServers);
  type_server(u"alpha");  // a listed server, whatever its letter case
  EXPECT_EQ(ui::item_text(server_page(), kServerBox), u"ALPHA");
  type_server(u"DELTA");
  EXPECT_TRUE(apply_enabled());
  ASSERT_TRUE(ui::click_item(server_page(), kFileDataSource));
  ASSERT_TRUE(ui::type_into_item(server_page(), kDataSourceBox, u"StockDSN"));
  ASSERT_TRUE(ui::click_item(sheet_, ui::kOkCommand));
  EXPECT_EQ(ui::sheet_result(sheet_), 1);
  EXPECT_EQ(runtime_read(u"SERVER LIST", u"DELTA"), "Alpha sales");
  EXPECT_EQ(runtime_read(u"DELTA", u"@SQL_DATASRC"), "StockDSN");
  EXPECT_EQ(runtime_read(u"DELTA", u"@SQL_DATASRC_KIND"), "FILE_DS");
  EXPECT_EQ(runtime_read(u"DELTA", u"@SQL_CONCURRENCY"), "LOCK");
  EXPECT_EQ(runtime_read(u"DELTA", u"@SQL_QUERY_TIMEOUT"), "30");
}

TEST_F(ServerInfoPageTest, TheCheckNamesWhatIsMissingAndKeepsTheSheetOnThePage) {
  struct {
    std::u16string server, source, user;
    std::string shown;
  } cases[] = {
      {u"   ", u"", u"u", warning("Please specify data source name.")},
      {u"   ", u"", u"", ""},  // blanks alone: nothing to write
      {u"", u"SalesDSN", u"", warning("Please specify server name.")},
      {u"  ", u"SalesDSN", u"", warning("Please specify server name.")},
      {u"", u"", u"user", warning("Please specify server name and data source name.")},
      {u"", u"", u"", ""},
  };
  open_sheet(kServers);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.server.begin(), c.server.end()) + "|" + std::string(c.source.begin(), c.source.end()));
    ui::type_into_item(server_page(), kServerBox, c.server);
    ui::type_into_item(server_page(), kDataSourceBox, c.source);
    ui::type_into_item(server_page(), kUserIdEdit, c.user);
    boxes();
    // Leaving shows the check's message but never blocks the switch.
    ASSERT_TRUE(ui::select_tab(sheet_, ui::kSheetTabControl, kScopePage));
    EXPECT_EQ(boxes(), c.shown);
    EXPECT_EQ(ui::current_sheet_page(sheet_), kScopePage);
    ASSERT_TRUE(ui::select_tab(sheet_, ui::kSheetTabControl, kServerPage));
  }
  // OK leaves the page first: its check shows the message once, and the
  // apply that follows answers invalid on that verdict.
  ui::type_into_item(server_page(), kServerBox, u"  ");
  ui::type_into_item(server_page(), kUserIdEdit, u"u");
  boxes();
  ASSERT_TRUE(ui::click_item(sheet_, ui::kOkCommand));
  EXPECT_EQ(boxes(), warning("Please specify data source name."));
  EXPECT_EQ(state_.serverPageValid, 0);
  EXPECT_EQ(ui::sheet_result(sheet_), -1);
  EXPECT_EQ(ui::current_sheet_page(sheet_), kServerPage);
}

TEST_F(ServerInfoPageTest, ANameOfBlanksAloneWritesNothing) {
  open_sheet(kServers);
  std::string before = bytes_of(file_);
  type_server(u"   ");
  ASSERT_TRUE(ui::click_item(sheet_, ui::kOkCommand));
  EXPECT_EQ(ui::sheet_result(sheet_), 1);
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(bytes_of(file_), before);
}

TEST_F(ServerInfoPageTest, IsqlConnectsWithTheDataSourceTheToolWrote) {
  if (system("command -v isql >/dev/null 2>&1") != 0) GTEST_SKIP() << "isql (unixodbc) is not installed";
  open_sheet("");
  type_server(u"SALES");
  ASSERT_TRUE(ui::type_into_item(server_page(), kDataSourceBox, u"SalesDSN"));
  ASSERT_TRUE(ui::click_item(sheet_, ui::kSheetApplyButton));
  std::string source = runtime_read(u"SALES", u"@SQL_DATASRC");
  ASSERT_EQ(source, "SalesDSN");
  std::string command = "echo 'select 40+2;' | isql -b " + source + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char line[256];
  while (fgets(line, sizeof line, pipe) != nullptr) output += line;
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("42"), std::string::npos) << output;
}

}  // namespace
}  // namespace page_testing
