// The statement table of a translation unit: 24-byte entries numbered from
// 1 (entry 1 at the root's stmt_ref, the last at its stmt_end_ref), and the
// positions (stmt_pos) filled from them. A statement number from outside is
// checked against the table before its entry is read: a number past the
// table is "none", never a read beyond the area.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

inline constexpr uint32_t kPositionTag = 1536;
inline constexpr uint32_t kEntrySize = 24;
inline constexpr uint16_t kOffsetInside = 0x40;  // stmt_pos::request: the offset lies inside the statement

dbi_ref rec_ref_add(dbi_ref ref, uint32_t length);
// The 1-based number of the entry at `ref` in the table starting at `first`.
uint32_t rec_entry_index(dbi_ref first, dbi_ref ref);
// Entry n of the unit of `node`, or null when n is 0 or past the table.
const uint8_t* rec_stmt_entry(prg_node* node, uint32_t n);
// The number of the table's last entry (the root's end switch).
uint32_t rec_last_entry(prg_node* node);

// Entry fields.
bool rec_is_control(const uint8_t* entry);
uint8_t rec_control_kind(const uint8_t* entry);
uint16_t rec_entry_kind(const uint8_t* entry);
uint32_t rec_entry_line(const uint8_t* entry);
uint16_t rec_entry_offset(const uint8_t* entry);
int16_t rec_entry_file(const uint8_t* entry);
bool rec_is_continuation(const uint8_t* entry);

// Fills the position from entry n of the table (it must exist).
void rec_fill_position(prg_node* program, const uint8_t* entry, uint32_t n, stmt_pos* position);
// As rec_fill_position, with the statement's ordinal in its line: 1 found,
// 0 when n is past the table (the position is left cleared).
int rec_get_statement(prg_node* program, uint32_t n, stmt_pos* position);
// Advances to the next statement entry (from the program's begin entry
// when stmt_no is 0): 0 done, 4 end of the unit or no statements.
// A position without program is internal error 17070.
int rec_locate_statement(stmt_pos* position);

// The program node whose part holds statement n (root only, else internal
// error 17999), or null.
prg_node* rec_program_of_stmt(prg_node* root, uint32_t n);
// 1 when n lies in the program's own part (not inside a direct nested
// program's begin and end entries), else 0.
int rec_stmt_in_program(prg_node* program, uint32_t n);

// Whether the statement has code at relative offset `offset` (offset 0 only
// for the first statement of a segment with a new, nonzero base).
int rec_offset_valid(prg_node* root, uint16_t offset, uint32_t n);
// The statement that holds the code offset: 0 found, 1 none, 100.
int rec_stmt_by_offset(prg_node* program, int16_t section, uint32_t offset, stmt_pos* position);
// Section and paragraph names of statement n: 0 set, 1 none, 100.
int rec_stmt_names(prg_node* program, uint32_t n, stmt_pos* position);

// The kind the position query reports for an internal kind; 0 when absent.
uint16_t rec_reported_kind(uint16_t kind);

}  // namespace debugengine
