// Copies of statement-position chains (through route_next), each position
// with its own section and paragraph names.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Copies the chain into `pool`: 0 with the copy's first position (null for
// an empty chain), or 100 after freeing what was copied when memory fails.
// Freed with qry_free_list.
int qry_copy_list(const stmt_pos* list, uint16_t pool, stmt_pos** copy);

}  // namespace debugengine
