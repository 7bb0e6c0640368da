// The output host variables of a statement bound as result columns, one
// fetch of a row (or of a rowset for arrays), and the rows moved back into
// the items.
#pragma once

#include <sql.h>

#include <memory>
#include <vector>

#include "sql/host/row_count.h"
#include "sql/host/work_buffer.h"
#include "sql/runtime/services.h"

namespace embsql {

// The columns of an open cursor as bound on its statement, with the buffer
// they are bound to, kept from FETCH to FETCH while the statement's output
// host variables (addresses, types, lengths, indicators) and row count stay
// the same: the driver's bindings and the column descriptions are then made
// once per cursor.
struct CursorColumns {
  std::vector<BoundReference> references;
  RowCount count;
  std::unique_ptr<uint8_t[]> memory;
  WorkBuffer buffer;
  std::vector<bool> binary;             // bound as binary data
  std::vector<SQLUSMALLINT> status;     // row status of SQLExtendedFetch
  SQLULEN fetched = 0;                  // rows of the last fetch
};

// Frees the kept columns (the cursor is closed or its statement dropped).
void forget_cursor_columns(CursorColumns*& columns);

// 0; 100 when no row was found (SQLSTATE "02000" set); or a negative value
// after the error has been reported. Element 3 of every SQLERRD item
// receives the number of rows fetched. With `kept`, the cursor's columns
// are reused when they still fit, else bound anew and kept there; without,
// they are bound for this fetch only.
int fetch_into_host_variables(const Request& request, void* statement, const SqlConnectionEntry& entry,
                              CursorColumns** kept = nullptr);

}  // namespace embsql
