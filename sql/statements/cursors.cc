// Cursor statements: OPEN from the cursor's own text or over a prepared
// statement, FETCH, CLOSE, and UPDATE or DELETE at the cursor's row.
#include <sql.h>
#include <sqlext.h>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/entry/executors.h"
#include "sql/host/columns.h"
#include "sql/host/parameters.h"
#include "sql/runtime/texts.h"
#include "sql/statements/cursor_names.h"
#include "sql/statements/statement_frame.h"

namespace embsql {
namespace {

// The statement codes run_cursor_statement tells apart; any other code is handled as CLOSE.
constexpr int32_t kPositionedUpdate = 6;
constexpr int32_t kPositionedDelete = 8;
constexpr int32_t kOpen = 12;
constexpr int32_t kFetch = 13;

// The open cursor of the statement's identifier on the connection.
SqlStatementEntry* open_cursor(const Request& request, StatementTable& table, const SqlConnectionEntry& connection) {
  // An entry's open field is -1 while its cursor is open and 0 after CLOSE. Identifier and
  // connection are both compared, so the same cursor can be open on two connections.
  return table.find([&](const SqlStatementEntry& e) {
    return e.statement != nullptr && e.open == -1 && e.connection == connection.connection &&
           e.identifier == request.block->statement_id;
  });
}

// Marks the entry as an open cursor of the given kind. The name stored here is what a later WHERE
// CURRENT OF is compared with, and the kind decides whether CLOSE drops the statement or keeps it.
void record_cursor(const Request& request, SqlStatementEntry& entry, uint8_t kind) {
  const SqlNameRecord* cursor = request.block->cursor;
  std::u16string name;
  if (cursor != nullptr && cursor->text != nullptr) {
    name = request.wide() ? program_text_to_utf16(request, std::string_view(cursor->text, cursor->length))
                          : ansi_to_utf16(request.pcb, std::string_view(cursor->text, cursor->length));
  }
  if (name.size() > kCursorNameUnits) name.resize(kCursorNameUnits);
  store_name(entry.cursor, kCursorNameUnits, name);
  // Columns bound for an earlier opening are bound again by the first FETCH.
  forget_cursor_columns(entry.columns);
  entry.open = -1;
  entry.kind = kind;
  entry.closed_by_transaction = 0;
}

// Reserves an entry, runs the cursor's text on a new statement and fills the entry only on
// success. The table object is given up during the driver calls and taken again afterwards; the
// reservation keeps the place in between.
int open_own_text(const Request& request, StatementFrame& frame) {
  SqlStatementEntry* entry;
  {
    StatementTable table(request);
    if (open_cursor(request, table, frame.connection()) != nullptr) return report_own(request, kCursorAlreadyOpen), -1;
    entry = table.reserve();
  }
  OwnedStatement statement(frame.new_statement(true));
  StatementText text;
  // The chain stops at the first failure, so nothing is executed with parameters that were not
  // bound, and every failure leads to the one place that gives the reserved entry back.
  const bool opened = statement &&
                      (!has_host_references(request) ||
                       bind_parameters(request, statement.get(), frame.connection()) == 0) &&
                      build_statement_text(request, text) == 0 &&
                      reported_ok(request, exec_direct(statement.get(), text), statement.get());
  StatementTable table(request);
  if (!opened) {
    clear_entry(*entry);
    return -1;
  }
  entry->key = 0;
  entry->connection = frame.connection().connection;
  // From here on the entry owns the handle, and CLOSE frees it; OwnedStatement no longer does.
  entry->statement = statement.release();
  entry->identifier = request.block->statement_id;
  record_cursor(request, *entry, kOwnTextCursor);
  record_owner(request, *entry);
  // Cleared last, once all the other fields are filled in.
  entry->reserved = 0;
  return 0;
}

// Opens a statement that is already in the table. The search does not ask whether it is open, so
// that a missing PREPARE and a second OPEN can be reported with different codes.
int open_prepared(const Request& request, StatementFrame& frame) {
  SqlStatementEntry* entry;
  {
    StatementTable table(request);
    entry = table.find([&](const SqlStatementEntry& e) {
      return e.statement != nullptr && e.connection == frame.connection().connection &&
             e.identifier == request.block->statement_id;
    });
  }
  if (entry == nullptr) return report_own(request, kNotPrepared), -1;
  if (entry->open == -1) return report_own(request, kCursorAlreadyOpen), -1;
  if (has_host_references(request) &&
      bind_parameters(request, entry->statement, frame.connection(), bound_parameters(*entry)) < 0) {
    return -1;
  }
  const SQLRETURN result = SQLExecute(entry->statement);
  // A warning is reported and the cursor still opens. On a negative result the entry stays as it
  // was, not open, and the program can try OPEN again.
  if (result != SQL_SUCCESS) report(request, result, 0, true, nullptr, entry->statement);
  if (result < 0) return -1;
  StatementTable table(request);
  record_cursor(request, *entry, kPreparedCursor);
  return 0;
}

SqlStatementEntry* open_cursor_entry(const Request& request, StatementFrame& frame) {
  StatementTable table(request);
  return open_cursor(request, table, frame.connection());
}

void* open_cursor_statement(const Request& request, StatementFrame& frame) {
  SqlStatementEntry* entry = open_cursor_entry(request, frame);
  return entry != nullptr ? entry->statement : nullptr;
}

int fetch(const Request& request, StatementFrame& frame) {
  SqlStatementEntry* entry = open_cursor_entry(request, frame);
  if (entry == nullptr) return report_own(request, kCursorNotOpen), -1;
  // With no host variables there is nothing to fetch into: the statement succeeds without a call
  // to the driver, and the cursor does not move.
  if (!has_host_references(request)) return 0;
  // The column record belongs to the entry, so bindings made by one FETCH can serve the next;
  // opening and closing the cursor discard it.
  return fetch_into_host_variables(request, entry->statement, frame.connection(), &entry->columns) < 0 ? -1 : 0;
}

// Runs the UPDATE or DELETE on a statement of its own, because the cursor's statement has to stay
// open on its row. The two are linked only by the driver's cursor name in the text, which a driver
// resolves within one connection.
int positioned(const Request& request, StatementFrame& frame) {
  void* cursor = open_cursor_statement(request, frame);
  if (cursor == nullptr) return report_own(request, kCursorNotOpen), -1;
  const std::u16string driver_name = driver_cursor_name(request, frame.connection().connection, cursor);
  OwnedStatement statement(frame.new_statement(false));
  if (!statement) return -1;
  if (has_host_references(request) && bind_parameters(request, statement.get(), frame.connection()) < 0) return -1;
  StatementText text;
  if (build_statement_text(request, text) < 0) return -1;
  // After the text is built and before it runs, as the driver would not know the program's cursor
  // name.
  replace_trailing_cursor(request, text, driver_name);
  if (!reported_ok(request, exec_direct(statement.get(), text), statement.get())) return -1;
  return report_row_count(request, statement.get());
}

// Handles three cases: a cursor a transaction has already closed, one with its own text, and one
// over a prepared statement.
int close(const Request& request, StatementFrame& frame) {
  StatementTable table(request);
  SqlStatementEntry* entry = table.find([&](const SqlStatementEntry& e) {
    // An entry flagged by a transaction is accepted even without a statement, so a program's CLOSE
    // after the end of the transaction succeeds instead of reporting a cursor that is not open.
    return e.connection == frame.connection().connection && e.identifier == request.block->statement_id &&
           ((e.statement != nullptr && e.open == -1) || e.closed_by_transaction == 1);
  });
  if (entry == nullptr) return report_own(request, kCursorNotOpen), -1;
  // Only the flag is left to clear. An entry that still has its statement is kept; one without is
  // given back to the table.
  if (entry->closed_by_transaction == 1) {
    entry->closed_by_transaction = 0;
    if (entry->statement == nullptr) clear_entry(*entry);
    return 0;
  }
  // The statement was made for this opening alone, so it is dropped and the entry cleared,
  // whatever the driver answered.
  if (entry->kind == kOwnTextCursor) {
    const SQLRETURN result = SQLFreeStmt(entry->statement, SQL_DROP);
    if (result != SQL_SUCCESS) report(request, result, 0, true, nullptr, entry->statement);
    clear_entry(*entry);
    return result < 0 ? -1 : 0;
  }
  // SQL_CLOSE discards only the result set. The prepared statement remains, and a later OPEN can
  // execute it without another PREPARE.
  const SQLRETURN result = SQLFreeStmt(entry->statement, SQL_CLOSE);
  if (result != SQL_SUCCESS) report(request, result, 0, true, nullptr, entry->statement);
  // The next opening must bind its columns anew, perhaps to other host variables.
  forget_cursor_columns(entry->columns);
  entry->open = 0;
  return result < 0 ? -1 : 0;
}

}  // namespace

int run_cursor_statement(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  switch (request.code()) {
    case kOpen:
      // A static statement in the block means the cursor has its own text; without one the
      // identifier must name a prepared statement.
      return request.block->static_statement != nullptr ? open_own_text(request, frame) : open_prepared(request, frame);
    case kFetch: return fetch(request, frame);
    case kPositionedUpdate: case kPositionedDelete: return positioned(request, frame);
    default: return close(request, frame);
  }
}

}  // namespace embsql
