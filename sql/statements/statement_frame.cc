/*
 * Carries a statement from finding its connection to reporting its outcome. The caller makes a
 * StatementFrame and calls begin(), which has to succeed before connection() or new_statement() is
 * used; the destructor releases the lock and ends the use of the connection on every return path.
 * Handles are held by OwnedStatement until something else takes them over. After execution,
 * finish_execution either fetches into host variables or records the row count.
 */
#include "sql/statements/statement_frame.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/diagnostics/result_items.h"
#include "sql/host/columns.h"

namespace embsql {
namespace {

constexpr int kRowsElement = 3;

bool cursor_option(uint16_t option) { return option == SQL_CURSOR_TYPE || option == SQL_CONCURRENCY; }

}  // namespace

StatementFrame::~StatementFrame() {
  if (locked_) lock_object(request_.pcb, kLockObjectRelease, &entry_->lock);
  end_statement_on_connection(request_, view_);
}

int StatementFrame::begin() {
  view_ = resolve_scope(request_, false);
  const int32_t index = view_.current_index();
  if (index == -1) {
    end_statement_on_connection(request_, view_);
    report_own(request_, kNoSuchConnection);
    return -1;
  }
  entry_ = &view_.table[index];
  // `locked_` is set only after the lock call, so the destructor releases nothing that begin() did
  // not take.
  if (view_.lock_holder != nullptr && entry_->lock != nullptr) {
    lock_object(request_.pcb, kLockObjectWait, &entry_->lock);
    locked_ = true;
  }
  return 0;
}

void* StatementFrame::new_statement(bool cursor_options, bool* clean) {
  SQLHSTMT statement = nullptr;
  const SQLRETURN allocated = SQLAllocStmt(entry_->connection, &statement);
  // A warning is reported too, but only a failure ends the call; the connection is passed because
  // a failed allocation leaves no statement to ask.
  if (allocated != SQL_SUCCESS) report(request_, allocated, 0, false, entry_->connection, statement);
  if (!SQL_SUCCEEDED(allocated)) return nullptr;
  bool all_clean = allocated == SQL_SUCCESS;
  // Owns the handle while options are set, so that the early return below drops it.
  OwnedStatement owned(statement);
  for (const SqlOptionSlot& slot : entry_->statement_options) {
    if (!slot.present || (cursor_option(slot.option) && !cursor_options)) continue;
    const SQLRETURN set = SQLSetStmtOption(statement, slot.option, slot.value);
    all_clean = all_clean && set == SQL_SUCCESS;
    if (!reported_ok(request_, set, statement)) return nullptr;
  }
  // Written only when a handle is returned; a caller must set its own starting value, as
  // run_and_keep does with false.
  if (clean != nullptr) *clean = all_clean;
  return owned.release();
}

OwnedStatement::~OwnedStatement() {
  if (handle_ != nullptr) SQLFreeStmt(handle_, SQL_DROP);
}

bool has_host_references(const Request& request) {
  const void* list = request.block->host_references;
  int32_t count = 0;
  // Copied bytewise because the list's address need not be aligned for an int32_t.
  if (list != nullptr) std::memcpy(&count, list, sizeof count);
  return count > 0;
}

int report_row_count(const Request& request, void* statement) {
  SQLLEN rows = 0;
  if (!reported_ok(request, SQLRowCount(statement, &rows), statement)) return -1;
  set_errd(request.block, kRowsElement, static_cast<int32_t>(rows));
  // No rows is an outcome, not a failure, so 0 is still returned. A driver's -1 for an unknown
  // count is stored as it is and does not raise this.
  if (rows == 0) report_own(request, kNoData);
  return 0;
}

int finish_execution(const Request& request, void* statement, const SqlConnectionEntry& entry, bool fetch,
                     bool close_after_fetch) {
  reverse_statement_words(request.block);
  SQLSMALLINT columns = 0;
  if (!reported_ok(request, SQLNumResultCols(statement, &columns), statement)) return -1;
  if (fetch && columns > 0 && has_host_references(request)) {
    const int fetched = fetch_into_host_variables(request, statement, entry);
    // Closed whether or not the fetch succeeded, so a failed one leaves no cursor open on a
    // statement that will run again.
    if (close_after_fetch) SQLFreeStmt(statement, SQL_CLOSE);
    return fetched < 0 ? -1 : 0;
  }
  return report_row_count(request, statement);
}

}  // namespace embsql
