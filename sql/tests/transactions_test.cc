// SET CONNECTION, DISCONNECT, COMMIT and ROLLBACK played through QTR9SQLI on
// the SQLite ODBC driver; the cursor behaviours the driver lacks are set on
// the connection entry as a driver reporting them would have.
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <functional>
#include <thread>

#include "sql/tests/statement_test.h"

namespace embsql_testing {
namespace {


class TransactionsTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    write_information();
  }
  int32_t connect_as(const std::string& name) {
    Operands operands;
    operands.add(kSqlOperandServer, "LITE").add(kSqlOperandName, name);
    ResultItems items;
    return connect(&operands, &items);
  }
  // SET CONNECTION or DISCONNECT with one operand.
  int32_t switch_to(int32_t code, int32_t kind, const std::string& name = "") {
    Operands operands;
    operands.add(kind, name);
    items_ = std::make_unique<ResultItems>(true);
    return run(code, &operands, items_.get());
  }
  std::u16string current_name() {
    const int32_t index = thread()->current != -1 ? thread()->current : process()->current;
    return index == -1 ? u"(none)" : std::u16string(process()->connections[index].name);
  }
};

TEST_F(TransactionsTest, SetConnectionSwitchesAndAFailureLeavesNone) {
  ASSERT_EQ(connect_as("A"), 0);
  ASSERT_EQ(connect_as("B"), 0);
  EXPECT_EQ(current_name(), u"B");
  EXPECT_EQ(switch_to(kSqlSetConnection, kSqlOperandName, " A "), 0);
  EXPECT_EQ(current_name(), u"A");
  EXPECT_EQ(switch_to(kSqlSetConnection, kSqlOperandName, "NOWHERE"), -1);
  EXPECT_EQ(items_->sqlstate(), "9999B");
  EXPECT_EQ(current_name(), u"(none)");
  EXPECT_EQ(play_text(kImmediate, "select 1"), -1);
  EXPECT_EQ(items_->sqlstate(), "9999B");
}

TEST_F(TransactionsTest, DisconnectReleasesItsTargetsAndFreesTheirNames) {
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandCurrent), -1);
  EXPECT_EQ(items_->sqlstate(), "9999B");
  ASSERT_EQ(connect_as("A"), 0);
  ASSERT_EQ(connect_as("B"), 0);
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  HostBlock prepare;
  prepare.text("select k from t");
  prepare.block.prepared_key = 0x50;
  ASSERT_EQ(play(kPrepare, prepare), 0);
  // The driver refuses to disconnect inside a transaction.
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandCurrent), -1);
  EXPECT_EQ(process()->connection_count, 2);
  ASSERT_EQ(play_text(kSqlCommit, ""), 0);
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandCurrent), 0) << items_->sqlmsg();
  EXPECT_EQ(live_statements(), 0);
  EXPECT_EQ(process()->connection_count, 1);
  EXPECT_EQ(current_name(), u"(none)");
  // The same AS name connects again once it is disconnected.
  ASSERT_EQ(connect_as("B"), 0);
  EXPECT_EQ(process()->connection_count, 2);
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandName, "A"), 0);
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandName, "A"), -1);
  EXPECT_EQ(items_->sqlstate(), "9999B");
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandAll), 0);
  EXPECT_EQ(process()->connection_count, 0);
}

// DISCONNECT ALL releases every connection it can: one that the driver
// refuses to disconnect (inside a transaction) fails the statement with the
// driver's diagnostic and stays, usable, while the others are gone.
TEST_F(TransactionsTest, DisconnectAllWithOneRefusalReleasesTheOthers) {
  ASSERT_EQ(connect_as("A"), 0);
  ASSERT_EQ(connect_as("B"), 0);
  ASSERT_EQ(connect_as("C"), 0);
  ASSERT_EQ(switch_to(kSqlSetConnection, kSqlOperandName, "B"), 0);
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandAll), -1);
  EXPECT_EQ(items_->sqlstate(), "25000") << items_->sqlmsg();  // invalid transaction state
  EXPECT_EQ(process()->connection_count, 1);
  EXPECT_EQ(current_name(), u"B");
  EXPECT_EQ(switch_to(kSqlSetConnection, kSqlOperandName, "A"), -1);
  EXPECT_EQ(items_->sqlstate(), "9999B");
  ASSERT_EQ(switch_to(kSqlSetConnection, kSqlOperandName, "B"), 0);
  ASSERT_EQ(play_text(kSqlCommit, ""), 0);
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandAll), 0) << items_->sqlmsg();
  EXPECT_EQ(process()->connection_count, 0);
}

TEST_F(TransactionsTest, CommitAndRollbackEndTheTransactionAndItsCursors) {
  ASSERT_EQ(connect_as("A"), 0);
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  ASSERT_EQ(play_text(kSqlCommit, ""), 0) << items_->sqlmsg();
  ASSERT_EQ(play_text(kImmediate, "insert into t values(1)"), 0);
  ASSERT_EQ(play_text(kSqlRollback, ""), 0) << items_->sqlmsg();
  ASSERT_EQ(play_text(kImmediate, "insert into t values(2)"), 0);
  ASSERT_EQ(play_text(kSqlCommit, ""), 0);
  ASSERT_EQ(play_text(kImmediate, "select k from t"), 0);
  EXPECT_EQ(items_->errd[2], 0);
  SqlNameRecord cursor{2, 0, "C1"};
  int32_t key = 0;
  auto on_cursor = [&](HostBlock& host) {
    host.block.cursor = &cursor;
    host.block.statement_id = 4;
  };
  struct Case {
    uint16_t behaviour;
    bool prepared;
    int32_t fetch_after;        // FETCH after the COMMIT
    int live_after_close;       // statements left after CLOSE
  } cases[] = {
      {SQL_CB_DELETE, false, -1, 0},
      {SQL_CB_CLOSE, false, -1, 0},
      {SQL_CB_DELETE, true, -1, 0},
      {SQL_CB_CLOSE, true, -1, 1},
      {SQL_CB_PRESERVE, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.behaviour) + (c.prepared ? " prepared" : ""));
    SqlConnectionEntry& entry = process()->connections[process()->current];
    entry.cursor_commit_behavior = c.behaviour;
    HostBlock open;
    on_cursor(open);
    if (c.prepared) {
      HostBlock prepare;
      prepare.text("select k from t");
      prepare.block.prepared_key = 0x60;
      prepare.block.statement_id = 4;
      ASSERT_EQ(play(kPrepare, prepare), 0);
    } else {
      open.text("select k from t");
    }
    ASSERT_EQ(play(kOpen, open), 0) << items_->sqlmsg();
    ASSERT_EQ(play_text(kSqlCommit, ""), 0);
    HostBlock fetch;
    on_cursor(fetch);
    fetch.refer(true, fetch.variable(&key, 0, 4, 35));
    EXPECT_EQ(play(kFetch, fetch), c.fetch_after);
    HostBlock close;
    on_cursor(close);
    EXPECT_EQ(play(kClose, close), 0) << items_->sqlmsg();
    EXPECT_EQ(play(kClose, close), -1);
    EXPECT_EQ(items_->sqlstate(), "999SA");
    EXPECT_EQ(live_statements(), c.live_after_close);
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
    ASSERT_EQ(connect_as("A"), 0);
  }
}

}  // namespace
}  // namespace embsql_testing

namespace embsql_testing {
namespace {

// A process-scope connection shared by threads: statements raise its in-use
// count only while they run, failures included, and DISCONNECT refuses it
// while another thread's statement is on it.
TEST_F(TransactionsTest, ASharedConnectionInUseIsNotDisconnected) {
  pcb_->single_thread = 0;
  ASSERT_EQ(connect_as("SHARED"), 0);
  SqlConnectionEntry& entry = process()->connections[process()->current];
  ASSERT_NE(entry.lock, nullptr);
  EXPECT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  EXPECT_EQ(play_text(kImmediate, "not a statement"), -1);
  SqlNameRecord cursor{2, 0, "C9"};
  HostBlock fetch;
  fetch.block.cursor = &cursor;
  EXPECT_EQ(play(kFetch, fetch), -1);              // no such open cursor
  EXPECT_EQ(play_text(kSqlCommit, ""), 0);
  EXPECT_EQ(entry.use_count, 0);
  entry.use_count = 1;                             // another thread's statement runs on it
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandName, "SHARED"), -1);
  EXPECT_EQ(items_->sqlstate(), "9999C");
  EXPECT_EQ(process()->connection_count, 1);
  entry.use_count = 0;
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandAll), 0) << items_->sqlmsg();
  EXPECT_EQ(process()->connection_count, 0);
}

}  // namespace
}  // namespace embsql_testing

namespace embsql_testing {
namespace {

// Real threads, each with a run unit of its own, on one process-scope
// connection: their statements take turns on it (every INSERT lands, every
// failure is reported to its own thread), the in-use count returns to 0, and
// a DISCONNECT while another thread's statement runs on it is refused.
TEST_F(TransactionsTest, ThreadsTakeTurnsOnASharedConnection) {
  pcb_->single_thread = 0;
  ASSERT_EQ(connect_as("SHARED"), 0);
  SqlConnectionEntry& entry = process()->connections[process()->current];
  ASSERT_EQ(play_text(kImmediate, "create table t(k integer)"), 0);
  auto in_own_run_unit = [this](const std::function<void(PROGRAM_CONTROL_AREA&)>& work) {
    RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
    PROGRAM_CONTROL_AREA area = area_;
    area.rcb = rcb;
    rcb->program_control_area = &area;
    work(area);
    QTR9SQLI(rcb, kSqlRunUnitEnd, nullptr);
    QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
  };
  auto immediate = [this](PROGRAM_CONTROL_AREA& area, const std::string& text, std::string* state) {
    ResultItems items(true);
    HostBlock host;
    host.text(text);
    host.block.code = kImmediate;
    host.block.interface_record = &level2_;
    int32_t result = QTR9SQLI(&area, kSqlStatement, host.get(items.items()));
    if (state != nullptr) *state = items.sqlstate();
    return result;
  };
  constexpr int kThreads = 4, kRounds = 20;
  std::vector<std::string> outcomes(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      in_own_run_unit([&](PROGRAM_CONTROL_AREA& area) {
        for (int round = 0; round < kRounds; ++round) {
          bool failing = round % 5 == 4;
          std::string state;
          int32_t result = immediate(
              area, failing ? "not a statement" : "insert into t values(" + std::to_string(t * 100 + round) + ")",
              &state);
          if ((result == 0) == failing || (failing && state == "00000")) outcomes[t] += "round " + std::to_string(round);
        }
      });
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& outcome : outcomes) EXPECT_EQ(outcome, "");
  EXPECT_EQ(entry.use_count, 0);

  std::atomic<bool> done{false};
  std::thread slow([&] {
    in_own_run_unit([&](PROGRAM_CONTROL_AREA& area) {
      immediate(area,
                "create table u as with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000000) "
                "select x from c",
                nullptr);
    });
    done = true;
  });
  while (__atomic_load_n(&entry.use_count, __ATOMIC_ACQUIRE) == 0 && !done) std::this_thread::yield();
  bool raced = done;
  int32_t refused = switch_to(kSqlDisconnect, kSqlOperandName, "SHARED");
  std::string state = items_->sqlstate();
  slow.join();
  if (!raced) {
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(state, "9999C");
  }
  EXPECT_EQ(entry.use_count, 0);
  EXPECT_EQ(process()->connection_count, 1);
  EXPECT_EQ(play_text(kSqlCommit, ""), 0) << items_->sqlmsg();
  EXPECT_EQ(switch_to(kSqlDisconnect, kSqlOperandAll), 0) << items_->sqlmsg();
  EXPECT_EQ(process()->connection_count, 0);
}

}  // namespace
}  // namespace embsql_testing
