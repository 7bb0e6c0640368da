// The input host variables of a statement bound as ODBC parameters, after
// the statement handle is allocated and before the statement is executed.
#pragma once

#include "sql/runtime/services.h"

namespace embsql {

// 0, or a negative value after the error has been reported. Invalid signs
// of zoned and packed items send the parameter as null.
int bind_parameters(const Request& request, void* statement, const SqlConnectionEntry& entry);

}  // namespace embsql
