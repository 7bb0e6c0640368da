// Japanese names and data on the SQLite ODBC driver, which keeps text in
// UTF-8: an ANSI program's Shift-JIS table, column and data are stored in
// UTF-8 (read back with the sqlite3 shell), fetched back in Shift-JIS, and
// the driver's message names the missing table in the program's code set.
#include <cstdio>

#include "sql/tests/statement_test.h"

namespace embsql_testing {
namespace {

class SqliteCodeSetsTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    // Committed at once, so that the shell reads what the program wrote.
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n[LITE]\n@SQL_DATASRC=lite\n@SQL_COMMIT_MODE=AUTO\n");
  }
};

TEST_F(SqliteCodeSetsTest, AnAnsiProgramsJapaneseTextIsKeptInUtf8) {
  area_.code_set = CODE_SET_ANSI;
  const std::string table = "\x95\x5C", column = "\x97\xF1", value = "\x93\xFA\x96\x7B\x8C\xEA";
  ASSERT_EQ(play_text(kImmediate, "create table " + table + " (" + column + " text)"), 0) << items_->sqlmsg();
  std::string sent = value;
  HostBlock insert;
  insert.text("insert into " + table + " values (?)");
  insert.refer(false, insert.variable(sent.data(), static_cast<uint16_t>(sent.size()), 0, 129));
  ASSERT_EQ(play(kImmediate, insert), 0) << items_->sqlstate() << " " << items_->sqlmsg();
  EXPECT_EQ(shell("select name from sqlite_master; select 列 from 表"), "表\n日本語");

  std::string out(8, '*');
  HostBlock select;
  select.text("select " + column + " from " + table);
  select.refer(true, select.variable(out.data(), static_cast<uint16_t>(out.size()), 0, 129));
  ASSERT_EQ(play(kSelectInto, select), 0) << items_->sqlstate() << " " << items_->sqlmsg();
  EXPECT_EQ(out, value + "  ");

  const std::string missing = "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x95\x5C";
  EXPECT_EQ(play_text(kImmediate, "select 1 from " + missing), -1);
  EXPECT_NE(items_->sqlmsg().find("no such table: " + missing), std::string::npos) << items_->sqlmsg();
}

}  // namespace
}  // namespace embsql_testing
