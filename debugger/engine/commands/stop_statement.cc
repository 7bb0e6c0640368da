/*
 * Finds the statement a stop stands at and the range level there, for the record of the stop's
 * position.
 */
#include "debugger/engine/commands/stop_statement.h"

#include "debugger/engine/frames/frames.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/statements/statement_search.h"
#include "debugger/engine/statements/statement_table.h"
#include "debugger/engine/statements/statement_walks.h"

namespace debugengine {

void thr_stop_statement(prg_node* program, int16_t section, uint32_t offset, stmt_pos* position,
                        uint16_t offset_error, uint16_t entry_error) {
  int found = rec_stmt_by_offset(program, section, offset, position);
  // No statement covers the offset, so statement number 0 stands in; if that fails too, the abort
  // carries entry_error instead of offset_error.
  if (found == 1) {
    found = rec_stmt_by_number(program, 0, position);
    if (found == 100) leave_call(-3);
    if (found != 0) svc_abort(entry_error);
  }
  if (found == 100) leave_call(-3);
  if (found != 0) svc_abort(offset_error);
}

uint16_t thr_range_level(const frm_frame* frame, const stmt_pos* position) {
  uint8_t scope[16] = {};
  // The depth counts only when the lookup returns 1; otherwise the level is the frame's flags
  // alone.
  const uint32_t depth = rec_paragraph_name(position, 0, scope) == 1 ? scope[1] : 0;
  return static_cast<uint16_t>(frm_item_flags(frame) + depth);
}

}  // namespace debugengine
