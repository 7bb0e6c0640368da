// Statements run at once that run again on the prepared form kept from an
// earlier run of the same text: on the SQLite driver, what a kept INSERT
// stores and reports after its table changed between two runs (dropped and
// made again by the program or by another connection, dropped for good);
// on the scripted driver, the calls that show when a form is kept, run
// again or prepared afresh.
#include "sql/tests/statement_test.h"

namespace embsql_testing {
namespace {

constexpr char kInsert[] = "insert into t values(?, ?)";

class KeptStatementsTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    // Committed at once, so that the shell can change the table between
    // two statements of the program.
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n[LITE]\n@SQL_DATASRC=lite\n@SQL_COMMIT_MODE=AUTO\n"
                     "[SCRIPTED]\n@SQL_DATASRC=scripted\n");
  }
  // The INSERT of (key, text) run at once, with `statement` as its text.
  int32_t insert(int32_t key, const char (&text)[4], const std::string& statement = kInsert) {
    char item[3];
    std::memcpy(item, text, 3);
    HostBlock host;
    host.text(statement);
    host.refer(false, host.variable(&key, 0, 4, 35));
    host.refer(false, host.variable(item, 3, 0, 129));
    return play(kImmediate, host);
  }
  // The connection the program's statements run on has kept forms.
  bool keeps_statements() {
    const SqlProcessState* state = process();
    return state->connections != nullptr && state->current >= 0 &&
           state->connections[state->current].kept_statements != nullptr;
  }
  // The outcome the program sees: result, SQLSTATE, SQLCODE, SQLMSG.
  std::string outcome(int32_t result) {
    return std::to_string(result) + " " + items_->sqlstate() + " " + std::to_string(items_->code) + " " +
           items_->sqlmsg();
  }
};

TEST_F(KeptStatementsTest, AKeptInsertStoresWhatAFreshOneWouldAfterItsTableChanged) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer, x text)"), 0) << items_->sqlmsg();
  ASSERT_EQ(insert(1, "abc"), 0) << items_->sqlmsg();
  EXPECT_TRUE(keeps_statements());
  ASSERT_EQ(insert(2, "def"), 0) << items_->sqlmsg();
  EXPECT_EQ(items_->errd[2], 1);

  // Dropped and made again, its columns the other way round, by the
  // program: the DDL drops the kept forms first.
  ASSERT_EQ(play_text(kImmediate, "drop table t"), 0) << items_->sqlmsg();
  EXPECT_FALSE(keeps_statements());
  ASSERT_EQ(play_text(kImmediate, "create table t(x text, k integer)"), 0);
  ASSERT_EQ(insert(3, "ghi"), 0) << items_->sqlmsg();
  EXPECT_EQ(shell("select x, k from t"), "3|ghi");

  // By another connection: the kept form is run and the driver prepares
  // it on the new table.
  ASSERT_EQ(shell("drop table t; create table t(k integer, x text)"), "");
  ASSERT_EQ(insert(4, "jkl"), 0) << items_->sqlmsg();
  EXPECT_EQ(shell("select k, x from t"), "4|jkl");

  // Dropped for good: the kept form fails, is prepared afresh and fails as
  // a text that was never kept does.
  ASSERT_EQ(shell("drop table t"), "");
  const std::string kept = outcome(insert(5, "mno"));
  EXPECT_EQ(kept, outcome(insert(5, "mno", std::string(kInsert) + " ")));
  EXPECT_NE(kept.find("no such table"), std::string::npos) << kept;
  ASSERT_EQ(shell("create table t(k integer, x text)"), "");
  ASSERT_EQ(insert(6, "pqr"), 0) << items_->sqlmsg();
  EXPECT_EQ(shell("select k, x from t"), "6|pqr");
  EXPECT_TRUE(keeps_statements());
}

// A handle run again keeps its parameters bound while their items, types
// and sizes stay; other items are bound again (other types and sizes, for a
// kept form, prepared afresh).
TEST_F(KeptStatementsTest, ParametersAreBoundAgainWhenTheItemsChange) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k, x)"), 0) << items_->sqlmsg();
  HostBlock prepare;
  prepare.text("insert into t values(?, 'p')");
  prepare.block.prepared_key = 0x1000;
  ASSERT_EQ(play(kPrepare, prepare), 0) << items_->sqlmsg();
  int32_t first = 1, second = 2;
  char text[4] = {'t', 'e', 'x', 't'};
  for (int code : {kExecute, kImmediate}) {
    SCOPED_TRACE(code);
    auto run = [&](void* item, uint16_t length, uint8_t type) {
      HostBlock host;
      if (code == kImmediate) host.text("insert into t values(?, 'i')");
      host.block.prepared_key = 0x1000;
      host.refer(false, host.variable(item, length, length == 0 ? 4 : 0, type));
      return play(code, host);
    };
    EXPECT_EQ(run(&first, 0, 35), 0) << items_->sqlmsg();
    first = 3;
    EXPECT_EQ(run(&first, 0, 35), 0) << items_->sqlmsg();
    EXPECT_EQ(run(text, 4, 129), 0) << items_->sqlmsg();
    EXPECT_EQ(run(&second, 0, 35), 0) << items_->sqlmsg();
    first = 1;
  }
  EXPECT_EQ(shell("select x, k, typeof(k) from t order by rowid"),
            "p|1|integer\np|3|integer\np|text|text\np|2|integer\n"
            "i|1|integer\ni|3|integer\ni|text|text\ni|2|integer");
}

TEST_F(KeptStatementsTest, TheDriverSeesAFormKeptRunAgainOrPreparedAfresh) {
  const std::string insert_text = "insert into t values(?)";
  const std::string prepare = "Prepare:" + insert_text + "\n", execute = "Execute:" + insert_text + "\n";
  struct Case {
    const char* mode;
    const char* between;        // a statement run at once between the two INSERTs
    const char* state;          // each INSERT's SQLSTATE
    std::string log;
    int32_t second_result = 0;
  } cases[] = {
      {"", "", "00000", prepare + execute + execute},
      // A kept form the driver has lost: the failure is not the program's.
      {"stale-prepared", "", "00000", prepare + execute + "Execute failed:" + insert_text + "\n" + prepare + execute},
      // The statement's own failure is reported as it is, never run twice.
      {"fails-again", "", "23000", prepare + execute + "Execute failed:" + insert_text + "\n", -1},
      // A warning of the preparation would not come again from a kept form.
      {"warn-prepare", "", "01000", prepare + execute + prepare + execute},
      {"", "update t set k = 2", "00000", prepare + execute + "Prepare:update t set k = 2\nExecute:update t set k = 2\n" + execute},
      {"", "select k from t", "00000", prepare + execute + "ExecDirect:select k from t\n" + execute},
      {"", "drop table t", "00000", prepare + execute + "ExecDirect:drop table t\n" + prepare + execute},
      {"", "INSERT OR REPLACE into t values(1)", "00000",
       prepare + execute + "ExecDirect:INSERT OR REPLACE into t values(1)\n" + execute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " / " + c.between);
    testing_support::ScopedEnv mode("SCRIPTED_ODBC_MODE", c.mode);
    std::remove(folder_.file("driver.log").c_str());
    Operands operands;
    operands.add(kSqlOperandServer, "SCRIPTED");
    ResultItems connected;
    ASSERT_EQ(connect(&operands, &connected), 0) << connected.sqlmsg();
    int32_t key = 1;
    HostBlock host;
    host.text(insert_text);
    host.refer(false, host.variable(&key, 0, 4, 35));
    ASSERT_EQ(play(kImmediate, host), 0) << items_->sqlmsg();
    EXPECT_EQ(items_->sqlstate(), c.second_result == 0 ? c.state : "00000") << items_->sqlmsg();
    if (*c.between != '\0') {
      ASSERT_EQ(play_text(kImmediate, c.between), 0) << items_->sqlmsg();
    }
    key = 2;
    EXPECT_EQ(play(kImmediate, host), c.second_result) << items_->sqlmsg();
    EXPECT_EQ(items_->sqlstate(), c.state) << items_->sqlmsg();
    EXPECT_EQ(driver_log({"Attr:", "DriverConnect:"}), c.log);
    Operands current;
    current.add(kSqlOperandCurrent, "");
    ASSERT_EQ(run(kSqlDisconnect, &current, nullptr), 0);
  }
}

}  // namespace
}  // namespace embsql_testing
