#include "sql/connections/release.h"

#include <sodium.h>
#include <sql.h>
#include <sqlext.h>

#include "sql/connections/scope.h"
#include "sql/statements/kept_statements.h"

namespace embsql {
namespace {

void release_table(const Request& request, int32_t scope, SqlConnectionEntry*& table, int32_t& count,
                   int32_t& current, char16_t* default_name) {
  if (table != nullptr) {
    for (int i = 0; i < kSqlConnectionsPerScope; ++i) release_connection(request.pcb, table[i]);
    free_connection_table(request, scope, table);
  }
  table = nullptr;
  count = 0;
  current = -1;
  default_name[0] = u'\0';
}

}  // namespace

void release_connection(PCB* pcb, SqlConnectionEntry& entry) {
  drop_kept_statements(entry);
  if (entry.connection != nullptr) {
    if (!SQL_SUCCEEDED(SQLDisconnect(entry.connection))) {
      SQLTransact(SQL_NULL_HENV, entry.connection, SQL_ROLLBACK);
      SQLDisconnect(entry.connection);
    }
    SQLFreeConnect(entry.connection);
  }
  if (entry.lock != nullptr) lock_object(pcb, kLockObjectClose, &entry.lock);
  sodium_memzero(&entry, sizeof entry);
}

void release_thread_connections(const Request& request) {
  SqlThreadState* thread = request.thread;
  release_table(request, kSqlThreadScope, thread->connections, thread->connection_count, thread->current,
                thread->default_name);
  SqlProcessState* process = request.process;
  if (!request.multi_thread() && process->scope == kSqlProcessScope) {
    release_table(request, kSqlProcessScope, process->connections, process->connection_count, process->current,
                  process->default_name);
  }
  thread->environment = nullptr;
}

void release_object_connections(const Request& request, int32_t key) {
  if (key == 0) return;
  for (SqlObjectBlock* block = request.process->objects; block != nullptr; block = block->next) {
    for (SqlObjectEntry& entry : block->entries) {
      if (entry.key != key) continue;
      release_table(request, kSqlObjectScope, entry.connections, entry.connection_count, entry.current,
                    entry.default_name);
      entry.key = 0;
      return;
    }
  }
}

void release_process_connections(const Request& request) {
  SqlProcessState* process = request.process;
  if (request.thread != nullptr) release_thread_connections(request);
  release_table(request, kSqlProcessScope, process->connections, process->connection_count, process->current,
                process->default_name);
  while (SqlObjectBlock* block = process->objects) {
    for (SqlObjectEntry& entry : block->entries) {
      release_table(request, kSqlObjectScope, entry.connections, entry.connection_count, entry.current,
                    entry.default_name);
    }
    process->objects = block->next;
    free_process_memory(request.pcb, block);
  }
  if (process->environment != nullptr) SQLFreeEnv(process->environment);
  process->environment = nullptr;
}

}  // namespace embsql
