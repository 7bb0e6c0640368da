// The statement a thread's stop position stands at, and the range level
// reported with it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/frames/frame_record.h"

namespace debugengine {

// The statement of `program` holding the code offset in `section`, else
// the program's main entry. A memory shortage leaves the call with -3; a
// failing lookup by offset is internal error `offset_error`, a missing
// main entry `entry_error`.
void thr_stop_statement(prg_node* program, int16_t section, uint32_t offset, stmt_pos* position,
                        uint16_t offset_error, uint16_t entry_error);
// The range level of a stop at `position` in the program of `frame`: the
// frame's item count plus the depth of the innermost statement range
// holding the statement.
uint16_t thr_range_level(const frm_frame* frame, const stmt_pos* position);

}  // namespace debugengine
