// SET CONNECTION and DISCONNECT on the scope's connection table.
#include <sql.h>
#include <sqlext.h>

#include <vector>

#include "sql/connections/connect.h"
#include "sql/connections/release.h"
#include "sql/connections/scope.h"
#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/entry/executors.h"
#include "sql/runtime/texts.h"
#include "sql/statements/kept_statements.h"
#include "sql/statements/statement_table.h"

namespace embsql {
namespace {

// Only the first operand of the list counts; an absent or empty list gives null, which the callers
// treat as no connection named.
const SqlConnectOperand* first_operand(const Request& request) {
  const SqlConnectOperandList* list = request.block->connect_operands;
  return list != nullptr && list->count > 0 ? &list->operands[0] : nullptr;
}

// Returns the index in the scope's table or -1. An entry with an empty name is free, so an empty
// name being looked for must not match one.
int32_t find_named(const ScopeView& view, std::u16string_view name) {
  if (view.table == nullptr || name.empty()) return -1;
  for (int32_t i = 0; i < kSqlConnectionsPerScope; ++i) {
    if (view.table[i].name[0] != u'\0' && up_to_nul(view.table[i].name, 128) == name) return i;
  }
  return -1;
}

// The entry the operand names: by name, or the default connection.
int32_t named_target(const Request& request, const ScopeView& view, const SqlConnectOperand& operand) {
  // Other operand kinds give -1 here; the caller deals with "all" and "current" itself.
  if (operand.kind == kSqlOperandName) return find_named(view, operand_text(request, operand));
  if (operand.kind == kSqlOperandDefault) return find_named(view, up_to_nul(view.default_name, 128));
  return -1;
}

// Either place may be missing in a scope, so each is set only when present. An index of -1 means
// that there is no current connection.
void set_current(ScopeView& view, int32_t index) {
  if (view.current != nullptr) *view.current = index;
  if (view.thread_current != nullptr) *view.thread_current = index;
}

// Drops the statements of `connection` (null: every statement) of the
// scope's table, and in a single-thread process scope of the thread's.
void drop_statements_of(const Request& request, void* connection) {
  const bool process_table = scope_uses_process_table(request);
  auto drop = [&](bool table_of_process) {
    StatementTable table(request, table_of_process, false);
    table.for_each([connection](SqlStatementEntry& e) {
      // An entry whose cursor a transaction closed may have no statement any more but still
      // occupies its place, so the flag is tested as well as the handle.
      if ((e.statement != nullptr || e.closed_by_transaction != 0) &&
          (connection == nullptr || e.connection == connection)) {
        drop_entry(e);
      }
    });
  };
  drop(process_table);
  // In this scope a single-threaded process can have entries in both tables, so the other one is
  // searched too.
  if (process_table && !request.multi_thread() && request.process->scope == kSqlProcessScope) drop(false);
}

// SQLDisconnect and SQLFreeConnect, the entry cleared; false after a report.
bool disconnect(const Request& request, ScopeView& view, int32_t index) {
  SqlConnectionEntry& entry = view.table[index];
  // SQLDisconnect frees the statements still allocated on the connection, so the kept ones are
  // dropped first, while their handles are valid.
  drop_kept_statements(entry);
  SQLRETURN result = SQLDisconnect(entry.connection);
  // A warning is reported and the work goes on. Only a negative result stops here, with the entry
  // still in the table and still counted.
  if (result != SQL_SUCCESS) report(request, result, 0, false, entry.connection, nullptr);
  if (result < 0) return false;
  // Reset only once the disconnect has succeeded, and for either way the connection can be
  // current, so that no index to a released entry remains.
  if (view.current_index() == index || (view.current != nullptr && *view.current == index)) set_current(view, -1);
  result = SQLFreeConnect(entry.connection);
  if (result != SQL_SUCCESS) report(request, result, 0, false, entry.connection, nullptr);
  if (result < 0) return false;
  entry.connection = nullptr;
  // Compared while the entry still has its name. Afterwards DEFAULT finds nothing, since
  // find_named rejects an empty name.
  if (up_to_nul(entry.name, 128) == up_to_nul(view.default_name, 128)) view.default_name[0] = u'\0';
  release_connection(request.pcb, entry);
  // run_connection_statement takes a count of 0 as "nothing connected", so it has to follow each
  // released entry.
  --*view.count;
  return true;
}

int set_connection(const Request& request, ScopeView& view) {
  const SqlConnectOperand* operand = first_operand(request);
  const int32_t index = operand != nullptr ? named_target(request, view, *operand) : -1;
  // Set before the check: a SET CONNECTION to an unknown name leaves the scope without a current
  // connection instead of keeping the previous one.
  set_current(view, index);
  if (index == -1) return report_own(request, kNoSuchConnection), -1;
  return 0;
}

int disconnect_statement(const Request& request, ScopeView& view) {
  const SqlConnectOperand* operand = first_operand(request);
  const bool all = operand != nullptr && operand->kind == kSqlOperandAll;
  // The targets are collected first, so that the checks below can refuse the statement before
  // anything has been dropped or disconnected.
  std::vector<int32_t> targets;
  if (all) {
    for (int32_t i = 0; view.table != nullptr && i < kSqlConnectionsPerScope; ++i) {
      if (view.table[i].name[0] != u'\0') targets.push_back(i);
    }
  } else if (operand != nullptr) {
    const int32_t index = operand->kind == kSqlOperandCurrent ? view.current_index() : named_target(request, view, *operand);
    if (index != -1) targets.push_back(index);
  }
  if (targets.empty()) return report_own(request, kNoSuchConnection), -1;
  // Connections of a scope wider than the thread may be in use by other threads. One busy target
  // refuses the whole statement, DISCONNECT ALL included.
  if (request.multi_thread() && view.scope != kSqlThreadScope) {
    for (int32_t index : targets) {
      if (view.table[index].use_count > 0) return report_own(request, kConnectionBusy), -1;
    }
  }
  // Null drops the statements of all connections in one pass; otherwise they go connection by
  // connection and entries of other connections stay.
  if (all && view.scope != kSqlObjectScope) drop_statements_of(request, nullptr);
  else for (int32_t index : targets) drop_statements_of(request, view.table[index].connection);
  bool every = true;
  // The call stands before "&& every", so the remaining connections are still disconnected after
  // one has failed.
  for (int32_t index : targets) every = disconnect(request, view, index) && every;
  return every ? 0 : -1;
}

}  // namespace

int run_connection_statement(const Request& request) {
  ScopeView view = resolve_scope(request, false);
  SqlLock lock(request.pcb);
  // Taken for tables other threads can reach, and held until the statement is done, so that the
  // count checked next stays true.
  if (view.scope != kSqlThreadScope) lock.take();
  if (view.table == nullptr || view.count == nullptr || *view.count == 0) {
    set_current(view, -1);
    return report_own(request, kNoSuchConnection), -1;
  }
  return request.code() == kSqlSetConnection ? set_connection(request, view) : disconnect_statement(request, view);
}

}  // namespace embsql
