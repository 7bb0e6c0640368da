// Searches along the statement table: the next stop point, the first and
// last of a unit, statements of given kinds and the entry points of a
// program.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

enum statement_mode : int { kOwnStatements = 0, kAnyProgram = 1 };

// The next stop point after `from` (the first without it) up to `to` (the
// program's last statement without it): 0 found, 4 found and it is the
// limit, 8 none. A limit before the start is internal error 17050.
int rec_next_statement(prg_node* program, const stmt_pos* from, const stmt_pos* to, int mode, stmt_pos* found);
// The last stop point of the unit: 1 found, 0 none.
int rec_first_statement(prg_node* program, stmt_pos* found);
// 1 when the unit has a stop point (*first is the first one), else 0.
int rec_has_statements(prg_node* program, stmt_pos* first);
// The next statement whose kind is in `kinds` (a count, then the kinds),
// after `from` or, without it, after the position's own statement: 0
// found, 8 the end of the unit.
int rec_find_kind(prg_node* program, const stmt_pos* from, const uint16_t* kinds, stmt_pos* position);
// The statement of entry point n (0 or 1 the main entry; n >= 2 the
// (n-1)-th secondary entry; 0 with `from` the next secondary entry after
// it): 0 found, 8 none.
int rec_find_entry_point(prg_node* program, uint32_t n, const stmt_pos* from, stmt_pos* found);
// Entry point n with its names: 0, 1 none, 100.
int rec_stmt_by_number(prg_node* program, uint32_t n, stmt_pos* found);
// 1 when the nearest statement at or before the code position, within its
// program, among kinds 376-382, 392, 404, 405, 471 and 475, is of kind 382.
int rec_scope_kind_before(prg_node* program, int16_t section, uint32_t offset);

}  // namespace debugengine
