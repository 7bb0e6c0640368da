// The input host variables of a statement bound as ODBC parameters, after
// the statement handle is allocated and before the statement is executed.
#pragma once

#include <cstdint>
#include <vector>

#include "sql/host/host_references.h"
#include "sql/runtime/services.h"

namespace embsql {

// What one SQLBindParameter call told the driver about a parameter, apart
// from the buffer's address.
struct ParameterShape {
  int16_t value_type;
  int16_t sql_type;
  uint64_t column_size;
  int16_t decimal_digits;
  int64_t buffer_length;

  bool operator==(const ParameterShape&) const = default;
};

// The parameters bound on a handle that is executed more than once: their
// shapes, the work buffer they point into and its rows, and the size of the
// handle's parameter set (1 on a new handle, 0 when not known).
struct BoundParameters {
  std::vector<ParameterShape> shapes;
  const void* buffer = nullptr;     // null: nothing bound, or not known
  uint64_t buffer_rows = 0;
  uint64_t rows = 0;
  bool reshaped = false;            // the last call bound other shapes than the handle had
  ReferenceCache references;
};

// 0, or a negative value after the error has been reported. Invalid signs
// of zoned and packed items send the parameter as null. `bound` holds what
// the handle had before the call and receives what it has after it: the
// parameter set size is set only when it changes, and parameters whose
// shapes and slots are those bound already are not bound again (the driver
// reads bound buffers when the statement is executed). Without `bound`
// everything is set.
int bind_parameters(const Request& request, void* statement, const SqlConnectionEntry& entry,
                    BoundParameters* bound = nullptr);

}  // namespace embsql
