// One row of a host item into its slot of the work buffer and back.
#pragma once

#include <sql.h>

#include "sql/host/host_references.h"

namespace embsql {

// The item's row into the slot as the driver reads it; returns the length
// value (SQL_NULL_DATA for a zoned or packed item with an invalid sign).
SQLLEN fill_slot(const Request& request, const HostBinding& binding, const uint8_t* item, uint8_t* slot);
// A fetched slot into the item's row (`binary`: the column is binary).
void move_row(const Request& request, const BoundReference& reference, const uint8_t* slot, SQLLEN length,
              bool binary, uint8_t* item);

}  // namespace embsql
