/*
 * Both executors answer -1 at once and write no result item.
 */
#include "sql/entry/executors.h"

namespace embsql {

int run_connection_statement(const Request&) { return -1; }
int run_transaction(const Request&) { return -1; }

}  // namespace embsql
