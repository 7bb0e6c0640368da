// The executors the entry routes statement codes to. Statement execution,
// cursors and prepared statements, connection switching, disconnection and
// transactions are built on the connections of this library; until they
// are, each executor carries nothing out and answers -1, leaving the reset
// result items.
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

}  // namespace embsql
