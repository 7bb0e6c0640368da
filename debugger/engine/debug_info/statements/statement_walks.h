// Walks over the statement table around one statement: the first and last
// statements of a program, the include route of a statement, the real
// statement behind a program entry or end, and the scope, source-file and
// code-range records of a program.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// 0 when the position's program is `program` or nested in it, else 8.
int rec_within_program(prg_node* program, const stmt_pos* position);
// The first entry after the program's begin entry (scope markers passed):
// 1 when it is a statement (fetched), 0 when not.
int rec_following_statement(prg_node* program, stmt_pos* position);
// The last statement of the program's own part with a kind below 1000: 1
// found, 0 none.
int rec_prev_statement(prg_node* program, stmt_pos* position);
// The nearest statement before the position, in its program, of kind 475
// or 1011 or that is a stop point: 1 found, 0 none. A nesting count below
// 0 is internal error 17090.
int rec_real_statement_before(const stmt_pos* position, stmt_pos* found);
// An allocated copy (pool 3) of the position with its own names, preceded
// by the route of the statements that include it, outermost first: 0, or
// 100 (nothing kept). A position with a route is internal error 17060, one
// without statement number 17061.
int rec_copy_position(const stmt_pos* position, stmt_pos** first);

// The 16-byte scope record of the position: with `exact` the one that
// starts at its statement, else the deepest that holds it. 1 found, 0 none.
int rec_paragraph_name(const stmt_pos* position, int exact, uint8_t out[16]);
// The n-th record (from 1) of the program's source-file list, copied into
// pool 3: 0, 1 none, 100.
int rec_source_file(prg_node* program, int32_t n, uint8_t** record);
// The 32-byte code-range entry of the program that holds the offset,
// copied into pool 3 (null when none): 0, or 100.
int rec_code_range(prg_node* program, int16_t section, uint32_t offset, uint8_t** entry);

}  // namespace debugengine
