// The front end's statement position (SPO) of a statement, with the name
// texts of its program in the caller's memory.
#pragma once

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Fills `spo` from `position` (a position of a statement of the table). A
// program entry (kind 1006) reports the real statement before it and sets
// the entry flag; a program end (1007) reports that statement too and
// leaves the flag as it was. Internal errors: 16700 no position or no
// program, 16701 no SPO, 16702 a unit of an unknown language, 16703 no name
// pair for the program, 16704 an unexpected answer of the include route.
// Work memory failing ends the call with -3, the caller's allocator failing
// with -2.
void qry_stmt_position(const stmt_pos* position, SPO* spo);

}  // namespace debugengine
