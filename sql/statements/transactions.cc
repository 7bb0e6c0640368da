// COMMIT and ROLLBACK on the current connection, closing the cursors the
// driver's cursor behaviour says the transaction ends.
#include <sql.h>
#include <sqlext.h>

#include "sql/diagnostics/report.h"
#include "sql/host/columns.h"
#include "sql/entry/executors.h"
#include "sql/statements/kept_statements.h"
#include "sql/statements/statement_frame.h"
#include "sql/statements/statement_table.h"

namespace embsql {
namespace {

// The cursor is gone with the transaction; the entry keeps what a later
// CLOSE looks for.
void closed_by_transaction(SqlStatementEntry& entry, bool keep_statement) {
  if (keep_statement) {
    SQLFreeStmt(entry.statement, SQL_CLOSE);
    forget_cursor_columns(entry.columns);
    entry.open = 0;
  } else {
    void* connection = entry.connection;
    const int32_t identifier = entry.identifier;
    drop_entry(entry);
    entry.connection = connection;
    entry.identifier = identifier;
  }
  entry.closed_by_transaction = 1;
}

void close_cursors(const Request& request, bool process_table, void* connection, uint16_t behaviour) {
  StatementTable table(request, process_table);
  table.for_each([&](SqlStatementEntry& e) {
    if (e.statement == nullptr || e.open != -1 || e.connection != connection) return;
    closed_by_transaction(e, e.kind == kPreparedCursor && behaviour == SQL_CB_CLOSE);
  });
}

}  // namespace

int run_transaction(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  SqlConnectionEntry& entry = frame.connection();
  const bool commit = request.code() == kSqlCommit;
  const SQLRETURN result = SQLTransact(request.thread->environment, entry.connection, commit ? SQL_COMMIT : SQL_ROLLBACK);
  if (result != SQL_SUCCESS) report(request, result, 0, false, entry.connection, nullptr);
  if (result < 0) return -1;
  const uint16_t behaviour = commit ? entry.cursor_commit_behavior : entry.cursor_rollback_behavior;
  // The driver deletes prepared statements at the end of a transaction.
  if (behaviour == SQL_CB_DELETE) drop_kept_statements(entry);
  if (entry.manual_commit == 0 || behaviour == SQL_CB_PRESERVE) return 0;
  const bool process_table = scope_uses_process_table(request);
  close_cursors(request, process_table, entry.connection, behaviour);
  if (process_table && !request.multi_thread() && request.process->scope == kSqlProcessScope) {
    close_cursors(request, false, entry.connection, behaviour);
  }
  return 0;
}

}  // namespace embsql
