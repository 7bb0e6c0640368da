#include "sql/entry/executors.h"

namespace embsql {

int run_connection_statement(const Request&) { return -1; }
int run_transaction(const Request&) { return -1; }
int run_cursor_statement(const Request&) { return -1; }
int run_immediate(const Request&) { return -1; }
int run_prepare(const Request&) { return -1; }
int run_execute(const Request&) { return -1; }
int run_call(const Request&) { return -1; }

}  // namespace embsql
