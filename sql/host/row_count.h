// The row count of a multi-row statement, and the behaviour options of the
// connection that decide how multi-row statements reach the driver.
#pragma once

#include <cstdint>

#include "sql/runtime/services.h"

namespace embsql {

struct RowCount {
  uint64_t rows = 1;
  bool from_record = false;         // taken from the static statement record
};

// Rows of the statement's host-variable arrays, for its parameters or its
// columns. A count above the record's array size ("9999D") or below 1
// ("9999E") is reported and gives -1; otherwise 0.
int row_count(const Request& request, bool parameters, RowCount& count);

// Behaviour options of a server's section.
constexpr uint16_t kDatatypeXBinary = 0;   // @SQL_DATATYPE_X_BINARY
constexpr uint16_t kMultipleRows = 1;      // @SQL_MULTIPLE_ROWS
constexpr uint16_t kMultipleUpdate = 2;    // @SQL_MULTIPLE_UPDATE
constexpr uint32_t kBehaviourOff = 0;
constexpr uint32_t kBehaviourOn = 1;
// The option's value, -1 when the section does not set it.
int64_t behaviour_option(const SqlConnectionEntry& entry, uint16_t option);

}  // namespace embsql
