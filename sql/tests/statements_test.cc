// Statements played through QTR9SQLI on the SQLite ODBC driver: executed at
// once with host variables, prepared and executed, cursors opened, fetched
// and closed, and the statements dropped when their program, storage or
// thread goes away.
#include <sql.h>
#include <sqlext.h>

#include "sql/tests/statement_test.h"

namespace embsql_testing {
namespace {


class StatementsTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    write_information();
  }
  // QTR9ODBC as dbgate loaded it.
  SqlLibraryEntry embsql_entry() {
    return reinterpret_cast<SqlLibraryEntry>(reinterpret_cast<void (*)()>(pcb_->vector.sql_library_40));
  }
};

TEST_F(StatementsTest, ImmediateStatementsRunWithHostVariables) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer, x text)"), 0);
  int32_t key = 7;
  char text[3] = {'a', 'b', 'c'};
  HostBlock insert;
  insert.text("insert into t values(?, ?)");
  insert.refer(false, insert.variable(&key, 0, 4, 35));
  insert.refer(false, insert.variable(text, 3, 0, 129));
  ASSERT_EQ(play(kImmediate, insert), 0) << items_->sqlmsg();
  EXPECT_EQ(items_->errd[2], 1);
  char out[5];
  HostBlock select;
  select.text("select x from t where k = ?");
  select.refer(false, select.variable(&key, 0, 4, 35));
  select.refer(true, select.variable(out, 5, 0, 129));
  ASSERT_EQ(play(kSelectInto, select), 0) << items_->sqlmsg();
  EXPECT_EQ(std::string(out, 5), "abc  ");
  key = 8;
  EXPECT_EQ(play(kSelectInto, select), 0);
  EXPECT_EQ(items_->sqlstate(), "02000");
  EXPECT_EQ(items_->code, 100);
  // An UPDATE that changes no row.
  EXPECT_EQ(play_text(kImmediate, "update t set x = 'z' where k = 99"), 0);
  EXPECT_EQ(items_->sqlstate(), "02000");
  EXPECT_EQ(items_->errd[2], 0);
  // A text from a host variable, varying with a 2-byte prefix.
  std::string dynamic = "__delete from t";
  const uint16_t length = static_cast<uint16_t>(dynamic.size() - 2);
  std::memcpy(dynamic.data(), &length, 2);
  HostBlock from_variable;
  from_variable.refer(false, from_variable.variable(dynamic.data(), static_cast<uint16_t>(dynamic.size()), 0, 131));
  ASSERT_EQ(play(kDynamic, from_variable), 0) << items_->sqlmsg();
  EXPECT_EQ(items_->errd[2], 1);
  EXPECT_EQ(live_statements(), 0);
}

TEST_F(StatementsTest, ATextLongerThanTheBufferIsRefusedNotCut) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  ASSERT_EQ(play_text(kImmediate, "insert into t values(1)"), 0);
  // Cut at 32,775 bytes the WHERE clause would go and every row would change.
  std::string text = "delete from t" + std::string(32775 - 13, ' ') + " where k = 2";
  std::string holder = "____" + text;
  const uint32_t length = static_cast<uint32_t>(text.size());
  std::memcpy(holder.data(), &length, 4);
  HostBlock host;
  host.refer(false, host.variable(holder.data(), 0xFFFF, 0, 133));
  host.descriptors[0].length_or_scale[0] = 0xFF;
  EXPECT_EQ(play(kDynamic, host), -1);
  EXPECT_EQ(items_->sqlstate(), "54001");
  EXPECT_EQ(play_text(kImmediate, "delete from t"), 0);
  EXPECT_EQ(items_->errd[2], 1);   // the row was still there
}

TEST_F(StatementsTest, PreparedStatementsRunWithTheHostVariablesOfTheMoment) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  HostBlock prepare;
  prepare.text("insert into t values(?)");
  prepare.block.prepared_key = 0x1000;
  prepare.block.statement_id = 3;
  ASSERT_EQ(play(kPrepare, prepare), 0) << items_->sqlmsg();
  EXPECT_EQ(live_statements(), 1);
  for (int32_t key : {1, 2}) {
    HostBlock execute;
    execute.block.prepared_key = 0x1000;
    execute.block.statement_id = 3;
    execute.refer(false, execute.variable(&key, 0, 4, 35));
    ASSERT_EQ(play(kExecute, execute), 0) << items_->sqlmsg();
  }
  EXPECT_EQ(play_text(kImmediate, "delete from t where k in (1, 2)"), 0);
  EXPECT_EQ(items_->errd[2], 2);
  HostBlock unknown;
  unknown.block.prepared_key = 0x2000;
  EXPECT_EQ(play(kExecute, unknown), -1);
  EXPECT_EQ(items_->sqlstate(), "999SB");
  // PREPARE of the same key replaces the statement.
  ASSERT_EQ(play(kPrepare, prepare), 0);
  EXPECT_EQ(live_statements(), 1);
}

TEST_F(StatementsTest, CursorsOpenFetchAndClose) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  ASSERT_EQ(play_text(kImmediate, "insert into t values(1),(2)"), 0);
  SqlNameRecord cursor{2, 0, "C1"};
  int32_t key = 0;
  auto cursor_block = [&](HostBlock& host) {
    host.block.cursor = &cursor;
    host.block.statement_id = 9;
  };
  HostBlock open;
  open.text("select k from t order by k");
  cursor_block(open);
  ASSERT_EQ(play(kOpen, open), 0) << items_->sqlmsg();
  EXPECT_EQ(play(kOpen, open), -1);
  EXPECT_EQ(items_->sqlstate(), "999SC");
  HostBlock fetch;
  cursor_block(fetch);
  fetch.refer(true, fetch.variable(&key, 0, 4, 35));
  for (int32_t expected : {1, 2}) {
    ASSERT_EQ(play(kFetch, fetch), 0) << items_->sqlmsg();
    EXPECT_EQ(key, expected);
  }
  EXPECT_EQ(play(kFetch, fetch), 0);
  EXPECT_EQ(items_->sqlstate(), "02000");
  EXPECT_EQ(key, 2);   // kept
  HostBlock close;
  cursor_block(close);
  EXPECT_EQ(play(kClose, close), 0);
  EXPECT_EQ(live_statements(), 0);
  EXPECT_EQ(play(kClose, close), -1);
  EXPECT_EQ(items_->sqlstate(), "999SA");
  EXPECT_EQ(play(kFetch, fetch), -1);
  EXPECT_EQ(items_->sqlstate(), "999SA");

  // A cursor over a prepared statement stays prepared when closed.
  HostBlock prepare;
  prepare.text("select k from t where k > ? order by k");
  prepare.block.prepared_key = 0x40;
  prepare.block.statement_id = 9;
  ASSERT_EQ(play(kPrepare, prepare), 0) << items_->sqlmsg();
  for (int round = 0; round < 2; ++round) {
    int32_t above = 1;
    HostBlock open_prepared;
    cursor_block(open_prepared);
    open_prepared.refer(false, open_prepared.variable(&above, 0, 4, 35));
    ASSERT_EQ(play(kOpen, open_prepared), 0) << items_->sqlmsg();
    ASSERT_EQ(play(kFetch, fetch), 0) << items_->sqlmsg();
    EXPECT_EQ(key, 2);
    EXPECT_EQ(play(kClose, close), 0);
    EXPECT_EQ(live_statements(), 1);
  }
}

// FETCH binds a cursor's columns once and keeps them while its host
// variables stay the same; an item moved, resized or left out between
// FETCHes is honoured, and a re-OPEN binds again.
TEST_F(StatementsTest, FetchFollowsChangedHostVariables) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer, s varchar(8))"), 0);
  ASSERT_EQ(play_text(kImmediate, "insert into t values(1,'one'),(2,'two'),(3,'three'),(4,'four'),(5,'five')"), 0);
  SqlNameRecord cursor{2, 0, "C2"};
  auto cursor_block = [&](HostBlock& host) {
    host.block.cursor = &cursor;
    host.block.statement_id = 10;
  };
  HostBlock open;
  open.text("select k, s from t order by k");
  cursor_block(open);
  ASSERT_EQ(play(kOpen, open), 0) << items_->sqlmsg();
  int32_t k1 = 0, k2 = 0;
  char s1[8];
  HostBlock same, moved, fewer;
  for (HostBlock* host : {&same, &moved, &fewer}) cursor_block(*host);
  same.refer(true, same.variable(&k1, 0, 4, 35));
  same.refer(true, same.variable(s1, 8, 8, 129));
  moved.refer(true, moved.variable(&k2, 0, 4, 35));
  moved.refer(true, moved.variable(s1, 4, 4, 129));
  fewer.refer(true, fewer.variable(&k1, 0, 4, 35));
  auto text = [&] { return std::string(s1, sizeof s1); };
  ASSERT_EQ(play(kFetch, same), 0) << items_->sqlmsg();
  EXPECT_EQ(k1, 1);
  EXPECT_EQ(text(), "one     ");
  ASSERT_EQ(play(kFetch, same), 0) << items_->sqlmsg();
  EXPECT_EQ(k1, 2);
  EXPECT_EQ(text(), "two     ");
  ASSERT_EQ(play(kFetch, moved), 0) << items_->sqlmsg();
  EXPECT_EQ(k2, 3);
  EXPECT_EQ(k1, 2);
  EXPECT_EQ(text(), "thre    ");
  ASSERT_EQ(play(kFetch, fewer), 0) << items_->sqlmsg();
  EXPECT_EQ(k1, 4);
  EXPECT_EQ(text(), "thre    ");
  ASSERT_EQ(play(kFetch, same), 0) << items_->sqlmsg();
  EXPECT_EQ(k1, 5);
  EXPECT_EQ(text(), "five    ");
  EXPECT_EQ(play(kFetch, same), 0);
  EXPECT_EQ(items_->sqlstate(), "02000");
  HostBlock close;
  cursor_block(close);
  ASSERT_EQ(play(kClose, close), 0);
  ASSERT_EQ(play(kOpen, open), 0) << items_->sqlmsg();
  ASSERT_EQ(play(kFetch, moved), 0) << items_->sqlmsg();
  EXPECT_EQ(k2, 1);
  EXPECT_EQ(text(), "one     ");
  ASSERT_EQ(play(kClose, close), 0);
}

TEST_F(StatementsTest, StatementsGoWithTheirProgramStorageAndThread) {
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  uint8_t storage[64];
  area_.data_base = storage;
  auto prepare = [&](uintptr_t key) {
    HostBlock host;
    host.text("select k from t");
    host.block.prepared_key = key;
    host.block.statement_id = static_cast<int32_t>(key & 0xFF);
    ASSERT_EQ(play(kPrepare, host), 0) << items_->sqlmsg();
  };
  prepare(reinterpret_cast<uintptr_t>(storage) + 8);
  prepare(reinterpret_cast<uintptr_t>(storage) + 16);
  prepare(reinterpret_cast<uintptr_t>(storage) + 24);
  EXPECT_EQ(live_statements(), 3);
  // Request 12: the items at offsets 8 and 24 of the program's storage.
  struct {
    int32_t count = 2;
    uint32_t elements[4] = {0, 8, 0, 24};
  } offsets;
  const void* holder = &offsets;
  process()->format_level = 66;
  embsql_entry()(rcb_, kSqlRefreshBase, &holder);
  EXPECT_EQ(live_statements(), 1);
  // Request 8: the program that owns it is cancelled.
  embsql_entry()(rcb_, kSqlProgramCancelled, const_cast<char*>("OTHER"));
  EXPECT_EQ(live_statements(), 1);
  embsql_entry()(rcb_, kSqlProgramCancelled, const_cast<char*>("PROG"));
  EXPECT_EQ(live_statements(), 0);
  // Request 4 frees the table.
  prepare(0x10);
  QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  EXPECT_EQ(thread(), nullptr);
}

TEST_F(StatementsTest, WithoutAConnectionAStatementFails) {
  pcb_->single_thread = 0;   // no implicit connection
  EXPECT_EQ(play_text(kImmediate, "select 1"), -1);
  EXPECT_EQ(items_->sqlstate(), "9999B");
}

}  // namespace
}  // namespace embsql_testing
