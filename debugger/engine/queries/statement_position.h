// The front end's statement position (SPO) of a statement, with the name
// texts of its program in the caller's memory.
#pragma once

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Fills `spo` from `position` (a position of a statement of the table). A
// null argument is internal error 19020; work memory failing ends the call
// with -3, the caller's allocator failing with -2.
void qry_stmt_position(const stmt_pos* position, SPO* spo);

}  // namespace debugengine
