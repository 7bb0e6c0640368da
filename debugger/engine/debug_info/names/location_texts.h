// The text of a statement position chain as the user writes it, for
// messages: numbers joined by "/", "-" and "." forms, " .T", and procedure
// names with their qualifier.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The number field each mode shows, the one the statement search compares:
// 0 statement numbers (`file_line`), 1 line numbers (`line`), 8-10
// relative numbers (`stmt_id`). Mode 2 writes the last record as a
// procedure name.
uint32_t nam_position_number(const stmt_pos* position, uint16_t mode);

// The chain's text in work pool 0 (form 1: the last record's procedure name
// appended after " *"): 0, or 100 on memory shortage. A qualifying record
// in a mode other than 0, 1, 9 or 10 is an internal error.
int nam_location_text(uint16_t mode, uint16_t form, const stmt_pos* chain, counted_text** text);

}  // namespace debugengine
