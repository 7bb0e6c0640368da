// CONNECT to PostgreSQL through psqlODBC, on a cluster of the test's own:
// a refused login's SQLSTATE, native code and message (in UTF-8 for a
// Unicode program), and a login whose password holds the characters that
// separate and quote connection-string attributes.
#include "sql/tests/embsql_test.h"
#include "sql/tests/postgresql_cluster.h"

namespace embsql_testing {
namespace {

// Logs in to a private server with user and password given as one operand, and checks the outcome
// as the program sees it. SetUp starts the cluster and writes a data source without a user, so the
// login rests on what connect_as passes. Each test creates its own role through psql before
// connecting.
class PostgresqlTest : public EmbsqlTest {
 protected:
  void SetUp() override {
    if (!PostgresqlCluster::installed()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    EmbsqlTest::SetUp();
    cluster_ = std::make_unique<PostgresqlCluster>();
    ASSERT_TRUE(cluster_->started()) << read_text(cluster_->server_log());
    write_text(folder_.file("odbc.ini"), "[pg]\nDriver=PostgreSQL\nServername=" + cluster_->socket_folder() +
                                             "\nPort=5432\nDatabase=postgres\n");
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=PG\n[PG]\n@SQL_DATASRC=pg\n@SQL_COMMIT_MODE=AUTO\n");
  }
  void TearDown() override {
    // Null after a skip, when the base SetUp has not run. Otherwise the base cleans up before the
    // server is stopped.
    if (cluster_) EmbsqlTest::TearDown();
    cluster_.reset();
  }
  int32_t connect_as(const std::string& user, ResultItems* items) {
    Operands operands;
    operands.add(kSqlOperandServer, "PG").add(kSqlOperandUser, user);
    return connect(&operands, items);
  }

  std::unique_ptr<PostgresqlCluster> cluster_;
};

TEST_F(PostgresqlTest, ARefusedLoginReportsTheDriversStateCodeAndMessage) {
  const std::string user = "ユーザー";
  ASSERT_TRUE(cluster_->sql("CREATE ROLE \"" + user + "\" LOGIN PASSWORD 'right'"));
  struct Case {
    const char* program;
    uint8_t code_set;
    bool wide;
  } cases[] = {{"ANSI", CODE_SET_ANSI, false}, {"Unicode", 2, false}, {"Unicode, wide", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    area_.code_set = c.code_set;
    area_.method_flags = c.wide ? PCA_UTF16_SQL : 0;
    // The user's name in the program's code set: UTF-8, or Shift-JIS.
    std::string name = c.code_set == 2 ? user : "\x83\x86\x81\x5B\x83\x55\x81\x5B";
    ResultItems items;
    EXPECT_EQ(connect_as(name + "/wrong", &items), -1);
    EXPECT_EQ(items.sqlstate(), "08001");
    EXPECT_EQ(items.code, 101);
    // The name must come back in the bytes the program sent: eight in Shift-JIS for the ANSI
    // program, twelve in UTF-8 for the others.
    std::string expected = "password authentication failed for user \"" + (c.code_set == 2 ? user : name) + "\"";
    EXPECT_NE(items.sqlmsg().find(expected), std::string::npos) << items.sqlmsg();
    // A refused login must leave no entry behind.
    EXPECT_EQ(process()->connection_count, 0);
    // Ends the run unit, so the next form connects afresh under its own code set.
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  }
}

TEST_F(PostgresqlTest, APasswordWithSeparatorsAndBracesLogsIn) {
  // In a connection string a bare semicolon would end the password after "a", and inside braces a
  // single closing brace would end it after "c".
  ASSERT_TRUE(cluster_->sql("CREATE ROLE tester LOGIN PASSWORD 'a;b=c}d{e'"));
  ResultItems items;
  ASSERT_EQ(connect_as("tester/a;b=c}d{e", &items), 0) << items.sqlstate() << " " << items.sqlmsg();
  EXPECT_EQ(process()->connection_count, 1);
  ResultItems refused;
  Operands operands;
  // A second, named connection is tried while the first is open. Its password is the right one cut
  // before the brace, so the refusal shows that the whole password counts.
  operands.add(kSqlOperandServer, "PG").add(kSqlOperandName, "SECOND").add(kSqlOperandUser, "tester/a;b=c");
  EXPECT_EQ(connect(&operands, &refused), -1);
  EXPECT_EQ(refused.sqlstate(), "08001");
}

}  // namespace
}  // namespace embsql_testing
