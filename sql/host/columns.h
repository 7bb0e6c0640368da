// The output host variables of a statement bound as result columns, one
// fetch of a row (or of a rowset for arrays), and the rows moved back into
// the items.
#pragma once

#include "sql/runtime/services.h"

namespace embsql {

// 0; 100 when no row was found (SQLSTATE "02000" set); or a negative value
// after the error has been reported. Element 3 of every SQLERRD item
// receives the number of rows fetched.
int fetch_into_host_variables(const Request& request, void* statement, const SqlConnectionEntry& entry);

}  // namespace embsql
