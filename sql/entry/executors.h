// The executors the entry routes statement codes to (0 done, also without
// data; -1 failed, with the outcome in the result items), and the drops of
// statements when their program, storage, object, thread or process goes
// away.
#pragma once

#include "sql/runtime/services.h"

namespace embsql {

int run_connection_statement(const Request& request);  // SET CONNECTION, DISCONNECT
int run_transaction(const Request& request);           // COMMIT, ROLLBACK
int run_cursor_statement(const Request& request);      // positioned UPDATE/DELETE, OPEN, FETCH, CLOSE
int run_immediate(const Request& request);             // statements executed at once
int run_prepare(const Request& request);
int run_execute(const Request& request);
int run_call(const Request& request);

// Request 8: the statements the cancelled program (UTF-8 name) owns.
void drop_program_statements(const Request& request, const char* program);
// Request 12: the thread's statements whose key or identifier is the
// program's base plus one of the listed offsets.
void drop_storage_statements(const Request& request, const void* list_holder);
// Request 16: the process's statements of the released object's items.
void drop_object_statements(const Request& request, const void* list);
// Request 4, before the thread's connections are released: every statement
// of the thread's table; then its tables and buffers.
void drop_thread_statements(const Request& request);
// Request 20, before the connections: the process's table (unless the
// scope is thread scope); `free_process_statement_table` after them.
void drop_process_statements(const Request& request);
void free_process_statement_table(const Request& request);

}  // namespace embsql
