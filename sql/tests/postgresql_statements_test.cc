// Statements on PostgreSQL through psqlODBC with server cursors
// (UseDeclareFetch): WHERE CURRENT OF translated for an open cursor and
// left alone for another, positioned UPDATE and DELETE checked with psql,
// and a CALL whose return value comes back in SQLERRD(1).
#include <sql.h>
#include <sqlext.h>

#include "sql/tests/statement_test.h"
#include "sql/tests/postgresql_cluster.h"

namespace embsql_testing {
namespace {


// Plays embedded statements against a private server and checks both what the program gets back
// and what psql then finds in the table. SetUp builds the cluster, a three-row table and a
// function, then logs in, so the tests start connected. Open, fetch and positioned statements are
// tied together by the cursor record and statement id that on_cursor puts in each block. Changes
// stay in the open transaction until commit, which must come before psql looks.
class PostgresqlStatementsTest : public StatementTest {
 protected:
  void SetUp() override {
    if (!PostgresqlCluster::installed()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    StatementTest::SetUp();
    cluster_ = std::make_unique<PostgresqlCluster>();
    ASSERT_TRUE(cluster_->started()) << read_text(cluster_->server_log());
    ASSERT_TRUE(cluster_->sql("CREATE TABLE t(k integer, x text); INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c');"
                              "CREATE FUNCTION twice(n integer) RETURNS integer AS 'SELECT n * 2' LANGUAGE sql;"));
    // Fetch=1 makes the driver take one row at a time, so the server's cursor stands on the row
    // the program has just read. A larger block would move it ahead, and WHERE CURRENT OF would
    // hit another row.
    write_text(folder_.file("odbc.ini"), "[pg]\nDriver=PostgreSQL\nServername=" + cluster_->socket_folder() +
                                             "\nPort=5432\nDatabase=postgres\nUsername=postgres\n"
                                             "UseDeclareFetch=1\nFetch=1\n");
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=PG\n[PG]\n@SQL_DATASRC=pg\n");
    Operands operands;
    operands.add(kSqlOperandServer, "PG").add(kSqlOperandUser, std::string("postgres/") + PostgresqlCluster::kSuperPassword);
    ResultItems items;
    ASSERT_EQ(connect(&operands, &items), 0) << items.sqlmsg();
  }
  void TearDown() override {
    // A skipped SetUp leaves cluster_ null and never ran the base SetUp, so the base TearDown is
    // left out as well. Otherwise it runs first, while the server is still up.
    if (cluster_) StatementTest::TearDown();
    cluster_.reset();
  }
  void commit() {
    // Goes straight to ODBC on the current connection's handle instead of playing a COMMIT
    // statement.
    SqlConnectionEntry& entry = process()->connections[process()->current];
    ASSERT_TRUE(SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, entry.connection, SQL_COMMIT)));
  }
  void on_cursor(HostBlock& host) {
    // The block keeps a pointer, so the record is a member that outlives the blocks.
    host.block.cursor = &cursor_;
    host.block.statement_id = 5;
  }

  std::unique_ptr<PostgresqlCluster> cluster_;
  // The leading 2 is the length of the name, as 5 is for "twice" below.
  SqlNameRecord cursor_{2, 0, "C1"};
};

TEST_F(PostgresqlStatementsTest, PositionedStatementsReachTheCursorsRow) {
  int32_t key = 0;
  HostBlock open;
  open.text("SELECT k FROM t");
  on_cursor(open);
  ASSERT_EQ(play(kOpen, open), 0) << items_->sqlmsg();
  HostBlock fetch;
  on_cursor(fetch);
  fetch.refer(true, fetch.variable(&key, 0, 4, 35));
  ASSERT_EQ(play(kFetch, fetch), 0) << items_->sqlmsg();
  ASSERT_EQ(key, 1);
  HostBlock update;
  update.text("UPDATE t SET x = 'changed' WHERE CURRENT OF C1");
  on_cursor(update);
  ASSERT_EQ(play(kPositionedUpdate, update), 0) << items_->sqlmsg();
  EXPECT_EQ(items_->errd[2], 1);
  // The same fetch block is played again, so each row's key overwrites the last one.
  ASSERT_EQ(play(kFetch, fetch), 0) << items_->sqlmsg();
  ASSERT_EQ(key, 2);
  HostBlock remove;
  remove.text("DELETE FROM t WHERE CURRENT OF C1");
  on_cursor(remove);
  ASSERT_EQ(play(kPositionedDelete, remove), 0) << items_->sqlmsg();
  // A dynamic text naming the open cursor is translated.
  ASSERT_EQ(play(kFetch, fetch), 0) << items_->sqlmsg();
  ASSERT_EQ(key, 3);
  std::string text = "__UPDATE t SET x = 'dynamic' WHERE CURRENT OF C1";
  // The two underscores hold room for the length, which counts the text alone: 48 bytes less 2
  // gives 46.
  const auto length = static_cast<uint16_t>(text.size() - 2);
  std::memcpy(text.data(), &length, 2);
  HostBlock dynamic;
  dynamic.refer(false, dynamic.variable(text.data(), static_cast<uint16_t>(text.size()), 0, 131));
  ASSERT_EQ(play(kDynamic, dynamic), 0) << items_->sqlmsg();
  EXPECT_EQ(items_->errd[2], 1);
  // Naming a cursor that is not open, the text goes unchanged: the server
  // knows no cursor C2.
  std::string other = "__UPDATE t SET x = 'never' WHERE CURRENT OF C2";
  std::memcpy(other.data(), &length, 2);
  HostBlock unknown;
  unknown.refer(false, unknown.variable(other.data(), static_cast<uint16_t>(other.size()), 0, 131));
  EXPECT_EQ(play(kDynamic, unknown), -1);
  // PostgreSQL folds unquoted names to lower case, hence c2 in its message.
  EXPECT_NE(items_->sqlmsg().find("\"c2\""), std::string::npos) << items_->sqlmsg();
  commit();
  // psql is a session of its own and sees committed rows only. Row 2 is gone and rows 1 and 3 are
  // changed, which also shows that the refused statement did not undo the earlier work.
  EXPECT_EQ(cluster_->query("SELECT k, x FROM t ORDER BY k"), "1|changed\n3|dynamic");
}

TEST_F(PostgresqlStatementsTest, ACallWithAReturnValueFillsSqlerrdOne) {
  int32_t argument = 21;
  HostBlock call;
  // The text has no marker for the return value, yet 21 * 2 = 42 is expected in the first SQLERRD
  // element.
  call.text("{call twice(?)}");
  SqlNameRecord procedure{5, 0, "twice"};
  call.block.procedure_name = &procedure;
  call.refer(false, call.variable(&argument, 0, 4, 35));
  ASSERT_EQ(play(kCall, call), 0) << items_->sqlmsg();
  EXPECT_EQ(items_->errd[0], 42);
  HostBlock plain;
  plain.text("SELECT 1");
  // The connection must still take an ordinary statement after the call.
  EXPECT_EQ(play(kImmediate, plain), 0);
}

}  // namespace
}  // namespace embsql_testing
