// Connections per thread and per object instance: each thread and each
// object has its own table, current connection and default connection;
// the end of a thread's run unit and of an object release them.
#include <thread>

#include "sql/tests/embsql_test.h"

namespace embsql_testing {
namespace {

class ScopeTest : public EmbsqlTest {
 protected:
  int32_t connect_default(ResultItems* items, const int32_t* object_key = nullptr) {
    Operands operands;
    operands.add(kSqlOperandDefault, "");
    return run(kSqlConnect, &operands, items, object_key);
  }
};

TEST_F(ScopeTest, EachThreadHasItsOwnConnectionsInThreadScope) {
  write_information("[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=THREAD\n");
  pcb_->single_thread = 0;
  constexpr int kThreads = 4;
  std::vector<std::string> outcomes(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &outcomes] {
      RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
      PROGRAM_CONTROL_AREA area = area_;
      area.rcb = rcb;
      rcb->program_control_area = &area;
      std::string& outcome = outcomes[t];
      for (int round = 0; round < 2; ++round) {
        // The first DEFAULT of each thread connects; the second finds it.
        ResultItems items(true);
        Operands operands;
        operands.add(kSqlOperandDefault, "");
        SqlStatementBlock block{};
        block.code = kSqlConnect;
        block.interface_record = &level2_;
        block.connect_operands = operands.get();
        block.result_items = items.items();
        int32_t result = QTR9SQLI(&area, kSqlStatement, &block);
        outcome += std::to_string(result) + ":" + items.sqlstate() + " ";
      }
      auto* state = static_cast<SqlThreadState*>(rcb->embedded_sql[0]);
      outcome += std::to_string(state->connection_count) + " " + std::to_string(state->current) + " " +
                 (state->connections[0].connection != nullptr ? "open" : "none");
      QTR9SQLI(rcb, kSqlRunUnitEnd, nullptr);
      QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
      pcb_->vector.QTR1GRCB(GRCB_FREE);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& outcome : outcomes) EXPECT_EQ(outcome, "0:00000 -1:99999 1 0 open");
  EXPECT_EQ(process()->connections, nullptr);
}

TEST_F(ScopeTest, EachObjectInstanceHasItsOwnConnections) {
  write_information("[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=OBJECT_INSTANCE\n");
  pcb_->single_thread = 0;
  int32_t first = 11, second = 22;
  ResultItems items;
  ASSERT_EQ(connect_default(&items, &first), 0) << items.sqlmsg();
  EXPECT_EQ(connect_default(&items, &first), -1);
  EXPECT_EQ(items.sqlstate(), "99999");
  ASSERT_EQ(connect_default(&items, &second), 0) << items.sqlmsg();
  SqlObjectBlock* directory = process()->objects;
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->entries[0].key, 11);
  EXPECT_EQ(directory->entries[1].key, 22);
  EXPECT_EQ(directory->entries[1].connection_count, 1);
  EXPECT_EQ(std::u16string(directory->entries[1].default_name), u"LITE");
  EXPECT_NE(directory->entries[1].connections[0].lock, nullptr);  // shared by the object's threads
  EXPECT_EQ(process()->connections, nullptr);

  // The first object ends: its entry is free and its connections gone;
  // the second object keeps its own. A new object takes the free entry.
  struct {
    int32_t key, count;
  } release{11, 0};
  QTR9SQLI(rcb_, kSqlObjectEnded, &release);
  EXPECT_EQ(directory->entries[0].key, 0);
  EXPECT_EQ(directory->entries[0].connections, nullptr);
  EXPECT_EQ(directory->entries[1].connection_count, 1);
  int32_t third = 33;
  ASSERT_EQ(connect_default(&items, &third), 0);
  EXPECT_EQ(directory->entries[0].key, 33);
  // A statement of the second object still finds its entry (in a later
  // slot than the free one).
  EXPECT_EQ(connect_default(&items, &second), -1);
  EXPECT_EQ(items.sqlstate(), "99999");
}

TEST_F(ScopeTest, ObjectsBeyondTheFirstHundredGetAnotherDirectoryBlock) {
  write_information("[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=OBJECT_INSTANCE\n");
  pcb_->single_thread = 0;
  ResultItems items;
  run(29, nullptr, &items);
  for (int32_t key = 1; key <= 101; ++key) {
    ASSERT_EQ(connect_default(&items, &key), 0) << key;
  }
  ASSERT_NE(process()->objects->next, nullptr);
  EXPECT_EQ(process()->objects->next->entries[0].key, 101);
}

}  // namespace
}  // namespace embsql_testing
