#include "sql/connections/scope.h"

#include "sql/diagnostics/result_items.h"

namespace embsql {
namespace {

constexpr uint8_t kObjectFormatLevel = 64;

bool shares_connections(int32_t scope) { return scope != kSqlThreadScope; }

bool statement_uses_connection(int32_t code) {
  return code != kSqlConnect && code != kSqlSetConnection && code != kSqlDisconnect;
}

void process_scope(const Request& request, bool create, ScopeView& view) {
  SqlProcessState* process = request.process;
  if (process->connections == nullptr) {
    process->current = -1;
    if (create) process->connections = new_connection_table(request, kSqlProcessScope);
  }
  view.table = process->connections;
  view.count = &process->connection_count;
  view.current = &process->current;
  view.thread_current = &request.thread->current;
  view.default_name = process->default_name;
  int32_t own = request.thread->current;
  if (own != -1 && (own < 0 || own >= kSqlConnectionsPerScope || view.table == nullptr ||
                    view.table[own].name[0] == u'\0')) {
    request.thread->current = -1;
  }
}

void thread_scope(const Request& request, bool create, ScopeView& view) {
  if (!view.program_id) end_run(request.pcb, kScopeMessage, "INV-SCOPE-THREAD");
  SqlThreadState* thread = request.thread;
  if (thread->connections == nullptr) {
    thread->current = -1;
    if (create) thread->connections = new_connection_table(request, kSqlThreadScope);
  }
  view.table = thread->connections;
  view.count = &thread->connection_count;
  view.current = &thread->current;
  view.default_name = thread->default_name;
}

SqlObjectEntry* find_object(const Request& request, int32_t key, bool create) {
  SqlProcessState* process = request.process;
  // The key may sit in any block: look at all of them before taking a free
  // entry, so that an entry freed in an earlier block never splits an
  // object's connections in two.
  for (SqlObjectBlock* block = process->objects; block != nullptr; block = block->next) {
    for (SqlObjectEntry& entry : block->entries) {
      if (entry.key == key) return &entry;
    }
  }
  if (!create) return nullptr;
  SqlObjectBlock** link = &process->objects;
  for (; *link != nullptr; link = &(*link)->next) {
    for (SqlObjectEntry& entry : (*link)->entries) {
      if (entry.key == 0) {
        entry.key = key;
        entry.current = -1;
        return &entry;
      }
    }
  }
  *link = static_cast<SqlObjectBlock*>(process_memory(request.pcb, sizeof(SqlObjectBlock)));
  SqlObjectEntry& entry = (*link)->entries[0];
  entry.key = key;
  entry.current = -1;
  return &entry;
}

void object_scope(const Request& request, bool create, ScopeView& view) {
  if (view.program_id || request.block == nullptr || request.block->object_key == nullptr) {
    end_run(request.pcb, kScopeMessage, "INV-SCOPE-OBJECT-INSTANCE");
  }
  if (request.process->format_level < kObjectFormatLevel) end_run(request.pcb, kScopeMessage, "INV-OBJECT-MODULE");
  SqlObjectEntry* entry = find_object(request, *request.block->object_key, create);
  if (entry == nullptr) return;
  if (entry->connections == nullptr && create) entry->connections = new_connection_table(request, kSqlObjectScope);
  view.table = entry->connections;
  view.count = &entry->connection_count;
  view.current = &entry->current;
  view.default_name = entry->default_name;
}

}  // namespace

int32_t ScopeView::current_index() const {
  int32_t index = -1;
  if (thread_current != nullptr && *thread_current != -1) index = *thread_current;
  else if (current != nullptr) index = *current;
  if (table == nullptr || index < 0 || index >= kSqlConnectionsPerScope || table[index].name[0] == u'\0') return -1;
  return index;
}

SqlConnectionEntry* new_connection_table(const Request& request, int32_t scope) {
  size_t size = sizeof(SqlConnectionEntry) * kSqlConnectionsPerScope;
  return static_cast<SqlConnectionEntry*>(scope == kSqlThreadScope ? thread_memory(request.rcb, size)
                                                                   : process_memory(request.pcb, size));
}

void free_connection_table(const Request& request, int32_t scope, SqlConnectionEntry* table) {
  if (scope == kSqlThreadScope) free_thread_memory(request.rcb, table);
  else free_process_memory(request.pcb, table);
}

ScopeView resolve_scope(const Request& request, bool create) {
  ScopeView view;
  view.scope = request.process->scope;
  view.program_id = has_item(request.block, kSqlItemProgram);
  SqlLock lock(request.pcb);
  if (shares_connections(view.scope)) lock.take();
  switch (view.scope) {
    case kSqlThreadScope: thread_scope(request, create, view); break;
    case kSqlObjectScope: object_scope(request, create, view); break;
    default: process_scope(request, create, view); break;
  }
  if (shares_connections(view.scope) && request.multi_thread() && statement_uses_connection(request.code())) {
    int32_t index = view.current_index();
    if (index != -1) {
      view.lock_holder = &view.table[index];
      ++view.lock_holder->use_count;
    }
  }
  return view;
}

void end_statement_on_connection(const Request& request, ScopeView& view) {
  if (view.lock_holder == nullptr) return;
  SqlLock lock(request.pcb);
  lock.take();
  --view.lock_holder->use_count;
  view.lock_holder = nullptr;
}

}  // namespace embsql
