// PREPARE keeps a prepared statement in the statement table under its key
// and identifier; EXECUTE runs it with the host variables of the moment.
#include <sql.h>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/entry/executors.h"
#include "sql/host/parameters.h"
#include "sql/statements/cursor_names.h"
#include "sql/statements/kept_statements.h"
#include "sql/statements/statement_frame.h"

namespace embsql {
namespace {

// The entry of the statement's key and identifier on the connection.
auto same_statement(const Request& request, const SqlConnectionEntry& connection) {
  // The returned predicate holds references, so it must not outlive the request or the connection
  // entry.
  return [&request, &connection](const SqlStatementEntry& e) {
    return e.statement != nullptr && e.connection == connection.connection && e.key == request.block->prepared_key &&
           e.identifier == request.block->statement_id;
  };
}

}  // namespace

// The SQL lock is taken in three short stretches, not across the driver's preparation. In between,
// the `reserved` mark keeps the entry from being given out again, and the pointer stays good
// because blocks are linked, never moved.
int run_prepare(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  SqlStatementEntry* entry;
  {
    StatementTable table(request);
    // The old statement goes before the new text is prepared, so a failed PREPARE leaves nothing
    // under this key and identifier.
    if (SqlStatementEntry* old = table.find(same_statement(request, frame.connection()))) drop_entry(*old);
    entry = table.reserve();
  }
  OwnedStatement statement(frame.new_statement(request.block->statement_id != 0));
  StatementText text;
  bool prepared = statement && build_statement_text(request, text) == 0;
  if (prepared) {
    StatementTable table(request);
    prepared = translate_where_current_of(request, table, text) == 0;
  }
  prepared = prepared && reported_ok(request, prepare_text(statement.get(), text), statement.get());
  StatementTable table(request);
  if (!prepared) {
    // Makes the reserved entry free again. The handle has not been stored in it yet, so
    // `statement` still owns and drops it.
    clear_entry(*entry);
    return -1;
  }
  entry->key = request.block->prepared_key;
  entry->connection = frame.connection().connection;
  entry->statement = statement.release();
  entry->identifier = request.block->statement_id;
  entry->open = 0;
  record_owner(request, *entry);
  entry->closed_by_transaction = 0;
  // Preparing changes nothing in the schema, so the kept forms stay until run_execute sees this
  // mark.
  entry->drops_kept = text_effect(text) == TextEffect::kDropsKept ? 1 : 0;
  entry->reserved = 0;
  return 0;
}

int run_execute(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  // What the run needs is copied out of the entry, so that the table's lock is not held during
  // binding and execution.
  void* statement = nullptr;
  bool drops_kept = false;
  BoundParameters* bound = nullptr;
  {
    StatementTable table(request);
    if (SqlStatementEntry* entry = table.find(same_statement(request, frame.connection()))) {
      statement = entry->statement;
      drops_kept = entry->drops_kept != 0;
      bound = bound_parameters(*entry);
    }
  }
  if (statement == nullptr) return report_own(request, kNotPrepared), -1;
  // Has to precede the execution, because the statement may change what the kept forms were
  // prepared against.
  if (drops_kept) drop_kept_statements(frame.connection());
  if (has_host_references(request) && bind_parameters(request, statement, frame.connection(), bound) < 0) return -1;
  if (!reported_ok(request, SQLExecute(statement), statement)) return -1;
  // The statement stays in the table for further EXECUTEs, so its cursor is closed after the
  // fetch; an open one would make the next SQLExecute fail.
  return finish_execution(request, statement, frame.connection(), true, true);
}

}  // namespace embsql
