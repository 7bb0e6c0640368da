// Japanese names and data between programs and a UTF8 database on
// PostgreSQL: an ANSI program's Shift-JIS texts and a Unicode program's
// UTF-8 reach the server in UTF-8 (login role, table and column names,
// parameter data), and the server's answers (fetched data, message texts)
// come back in the program's own code set, never cut inside a character.
#include "sql/password/sealed_password.h"
#include "sql/tests/postgresql_cluster.h"
#include "sql/tests/statement_test.h"

namespace embsql_testing {
namespace {

constexpr uint8_t kFixedText = 129;
constexpr uint8_t kVaryingText = 131;

// The same texts in the two code sets of the programs.
struct ProgramForm {
  const char* program;
  uint8_t code_set;
  bool wide;
  std::string user, table, column, value, missing_table, cut_value;
};

const ProgramForm kForms[] = {
    {"ANSI", CODE_SET_ANSI, false, "\x83\x86\x81\x5B\x83\x55\x81\x5B", "\x95\x5C", "\x97\xF1",
     "\x93\xFA\x96\x7B\x8C\xEA", "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x95\x5C", "\x93\xFA\x96\x7B"},
    {"Unicode", 2, false, "ユーザー", "表", "列", "日本語", "存在しない表", "日本"},
    {"Unicode, wide", 2, true, "ユーザー", "表", "列", "日本語", "存在しない表", "日本"},
};

class PostgresqlCodeSetsTest : public StatementTest {
 protected:
  void SetUp() override {
    if (!PostgresqlCluster::installed()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    StatementTest::SetUp();
    cluster_ = std::make_unique<PostgresqlCluster>();
    ASSERT_TRUE(cluster_->started()) << read_text(cluster_->server_log());
    ASSERT_TRUE(cluster_->sql("CREATE ROLE \"ユーザー\" LOGIN PASSWORD 'right';"
                              "CREATE TABLE \"表\" (\"列\" text); GRANT ALL ON \"表\" TO \"ユーザー\";"));
    write_text(folder_.file("odbc.ini"), "[pg]\nDriver=PostgreSQL\nServername=" + cluster_->socket_folder() +
                                             "\nPort=5432\nDatabase=postgres\n");
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=PG\n[PG]\n@SQL_DATASRC=pg\n@SQL_COMMIT_MODE=AUTO\n");
  }
  void TearDown() override {
    if (cluster_) StatementTest::TearDown();
    cluster_.reset();
  }

  std::unique_ptr<PostgresqlCluster> cluster_;
};

TEST_F(PostgresqlCodeSetsTest, JapaneseNamesAndDataCrossInTheProgramsCodeSet) {
  for (const ProgramForm& form : kForms) {
    SCOPED_TRACE(form.program);
    area_.code_set = form.code_set;
    area_.method_flags = form.wide ? PCA_UTF16_SQL : 0;
    Operands operands;
    operands.add(kSqlOperandServer, "PG").add(kSqlOperandUser, form.user + "/right");
    ResultItems login;
    ASSERT_EQ(connect(&operands, &login), 0) << login.sqlstate() << " " << login.sqlmsg();

    // A varying item sends the value without blanks.
    std::string sent = "__" + form.value;
    const auto length = static_cast<uint16_t>(form.value.size());
    std::memcpy(sent.data(), &length, 2);
    HostBlock insert;
    insert.text("INSERT INTO " + form.table + " (" + form.column + ") VALUES (?)");
    insert.refer(false, insert.variable(sent.data(), static_cast<uint16_t>(sent.size()), 0, kVaryingText));
    ASSERT_EQ(play(kImmediate, insert), 0) << items_->sqlstate() << " " << items_->sqlmsg();
    EXPECT_EQ(cluster_->query("SELECT \"列\" FROM \"表\""), "日本語");

    // Fetched into a fixed item of its byte length and into one a byte
    // short: the short one keeps whole characters only, then blanks.
    std::string whole(form.value.size(), '*'), cut(form.value.size() - 1, '*');
    HostBlock select;
    select.text("SELECT " + form.column + ", " + form.column + " FROM " + form.table);
    select.refer(true, select.variable(whole.data(), static_cast<uint16_t>(whole.size()), 0, kFixedText));
    select.refer(true, select.variable(cut.data(), static_cast<uint16_t>(cut.size()), 0, kFixedText));
    ASSERT_EQ(play(kSelectInto, select), 0) << items_->sqlstate() << " " << items_->sqlmsg();
    EXPECT_EQ(whole, form.value);
    EXPECT_EQ(cut, form.cut_value + std::string(cut.size() - form.cut_value.size(), ' '));

    // The server's message names the table in the program's code set.
    HostBlock missing;
    missing.text("SELECT 1 FROM " + form.missing_table);
    EXPECT_EQ(play(kImmediate, missing), -1);
    EXPECT_EQ(items_->sqlstate(), "42P01");
    EXPECT_NE(items_->sqlmsg().find(form.missing_table), std::string::npos) << items_->sqlmsg();

    ASSERT_TRUE(cluster_->sql("DELETE FROM \"表\""));
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  }
}

// The setup tool seals a password's UTF-8 (the file itself is in the ANSI
// code page); the role logs in with it from either kind of program.
TEST_F(PostgresqlCodeSetsTest, AStoredJapanesePasswordLogsIn) {
  ASSERT_TRUE(cluster_->sql("ALTER ROLE \"ユーザー\" PASSWORD 'パスワード'"));
  write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=PG\n[PG]\n@SQL_DATASRC=pg\n@SQL_USERID=" + kForms[0].user +
                       "\n@SQL_PASSWORD=" +
                       *embsql::seal_password("パスワード") + "\n");
  for (const ProgramForm& form : kForms) {
    SCOPED_TRACE(form.program);
    area_.code_set = form.code_set;
    area_.method_flags = form.wide ? PCA_UTF16_SQL : 0;
    Operands operands;
    operands.add(kSqlOperandServer, "PG");
    ResultItems login;
    EXPECT_EQ(connect(&operands, &login), 0) << login.sqlstate() << " " << login.sqlmsg();
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  }
}

}  // namespace
}  // namespace embsql_testing
