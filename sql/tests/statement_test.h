// A fixture that plays statements with host variables through QTR9SQLI:
// the statement codes, the result items of each statement (with program
// identification and SQLERRD), and the statements the tables hold.
#pragma once

#include <memory>

#include "sql/statements/statement_table.h"
#include "sql/tests/embsql_test.h"
#include "sql/tests/host_block.h"

namespace embsql_testing {

constexpr int32_t kImmediate = 7;
constexpr int32_t kSelectInto = 5;
constexpr int32_t kPositionedUpdate = 6;
constexpr int32_t kPositionedDelete = 8;
constexpr int32_t kOpen = 12;
constexpr int32_t kFetch = 13;
constexpr int32_t kClose = 14;
constexpr int32_t kPrepare = 21;
constexpr int32_t kExecute = 23;
constexpr int32_t kDynamic = 24;
constexpr int32_t kCall = 100;

class StatementTest : public EmbsqlTest {
 protected:
  void SetUp() override {
    EmbsqlTest::SetUp();
    area_.format_level = 66;
  }
  // Runs the block as statement `code` with new result items.
  int32_t play(int32_t code, HostBlock& host, bool program = true) {
    items_ = std::make_unique<ResultItems>(program);
    items_->with_errd();
    host.block.code = code;
    host.block.interface_record = &level2_;
    return QTR9SQLI(&area_, kSqlStatement, host.get(items_->items()));
  }
  int32_t play_text(int32_t code, const std::string& text) {
    HostBlock host;
    if (!text.empty()) host.text(text);
    return play(code, host);
  }
  // What the sqlite3 shell prints for `query` on the test's database, as
  // another connection than the program's.
  std::string shell(const std::string& query) {
    const std::string out = folder_.file("shell.out");
    const std::string command = "env -u LD_PRELOAD sqlite3 " + folder_.file("lite.db") + " \"" + query + "\" > " + out;
    if (std::system(command.c_str()) != 0) return "(failed)";
    std::string rows = read_text(out);
    if (!rows.empty() && rows.back() == '\n') rows.pop_back();
    return rows;
  }
  // Entries of the thread's (or the process's) table holding a statement.
  int live_statements(bool process_table = false) {
    void* first = process_table ? process()->statements : thread()->statements;
    int count = 0;
    for (auto* block = static_cast<embsql::SqlStatementTableBlock*>(first); block != nullptr; block = block->next) {
      for (const embsql::SqlStatementEntry& entry : block->entries) count += entry.statement != nullptr;
    }
    return count;
  }

  std::unique_ptr<ResultItems> items_;
};

}  // namespace embsql_testing
