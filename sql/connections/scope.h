// The connection scope of a statement: the connection table, count,
// current index and default name of the process, of the thread or of the
// object instance whose method issued it.
#pragma once

#include <cstdint>

#include "sql/runtime/services.h"

namespace embsql {

struct ScopeView {
  int32_t scope = kSqlProcessScope;
  bool program_id = false;              // the statement carries a program identification item
  SqlConnectionEntry* table = nullptr;  // null when the scope never had one
  int32_t* count = nullptr;             // null when the scope has no storage yet
  int32_t* current = nullptr;           // the scope's current index (the process's in process scope)
  int32_t* thread_current = nullptr;    // process scope: this thread's own current index
  char16_t* default_name = nullptr;     // 128 units
  SqlConnectionEntry* lock_holder = nullptr;  // the connection whose in-use count was raised

  // The current connection: in process scope the thread's, falling back to
  // the process's; null when there is none.
  int32_t current_index() const;
};

// Resolves the statement's scope; `create` allocates missing tables.
// Scope violations end the run with message 375.
ScopeView resolve_scope(const Request& request, bool create);

// After a statement on a shared connection: one statement fewer on it.
void end_statement_on_connection(const Request& request, ScopeView& view);

// Connection tables: 128 zero-filled entries, through the memory service of
// the scope.
SqlConnectionEntry* new_connection_table(const Request& request, int32_t scope);
void free_connection_table(const Request& request, int32_t scope, SqlConnectionEntry* table);

}  // namespace embsql
