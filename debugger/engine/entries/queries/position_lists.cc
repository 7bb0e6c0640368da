/*
 * Copies a chain whole or not at all: after a failed copy the part already made is freed and the
 * pointer cleared.
 */
#include "debugger/engine/entries/queries/position_lists.h"

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/operands/syntax/record_copies.h"

namespace debugengine {

int qry_copy_list(const stmt_pos* list, uint16_t pool, stmt_pos** copy) {
  *copy = nullptr;
  if (list == nullptr) return 0;
  if (qry_copy_stmt_chain(list, pool, copy) == 0) return 0;
  qry_free_list(*copy);
  *copy = nullptr;
  return 100;
}

}  // namespace debugengine
