// Which source file a statement lies in: the file an include statement
// brings in, the file number of a statement and of a source-file table
// entry, and the table entry of a file number. The table is the unit's
// source-file list; its entries are copied one at a time (pool 3) and
// freed by the helpers that pass them over.
#pragma once

#include <cstdint>
#include <utility>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// A copied table entry, freed when it goes out of scope (also when the
// call leaves through its exit) unless it is kept.
struct qry_entry_copy {
  uint8_t* record = nullptr;
  qry_entry_copy() = default;
  qry_entry_copy(const qry_entry_copy&) = delete;
  qry_entry_copy& operator=(const qry_entry_copy&) = delete;
  ~qry_entry_copy();
  uint8_t* keep() { return std::exchange(record, nullptr); }
};

// A position chain freed when it goes out of scope (also when the call
// leaves through its exit) unless it is handed on.
struct qry_route_hold {
  stmt_pos* first = nullptr;
  qry_route_hold() = default;
  qry_route_hold(const qry_route_hold&) = delete;
  qry_route_hold& operator=(const qry_route_hold&) = delete;
  ~qry_route_hold();
};

// Entry byte 0 bits 5-6: 0 the primary source, 1 and 3 included texts.
uint8_t qry_entry_kind(const uint8_t* entry);
// Entry byte 1 bit 5: a repository record, which shares the list with the
// source files and is no file of the table.
bool qry_is_repository(const uint8_t* entry);
// The include statement's number (entry bytes 4-7).
uint32_t qry_entry_statement(const uint8_t* entry);

// The number of the text an include statement (kinds 450, 476, 478, 1010)
// brings in: the file field of its matching end of included text.
// Internal errors 19001 (not an include statement), 19002 (a kind-476
// statement on the way), 19003 (no matching end).
int16_t qry_included_file(const stmt_pos* include);
// 1 with value 0 and no list for a statement of the primary source (its
// attr bit 0 clear); else 0 with the number of the text holding it (the
// file field of the end of the innermost text that includes it) and its
// include route in `list` (pool 3, outermost include statement first, the
// statement itself last; freed with qry_free_list); 100 when work memory
// fails. An included statement without an include statement before it is
// internal error 19004.
int qry_statement_names(const stmt_pos* position, int16_t* value, stmt_pos** list);
// As qry_statement_names, keeping of the route only its innermost include
// statement, copied into `include` when given (names not copied).
int qry_statement_file(const stmt_pos* position, int16_t* file, stmt_pos* include);
// The file number of a source-file table entry of the unit `root`: 0 for
// the primary source, else the text its include statement brings in.
// Kind 2 is internal error 19005, an include statement that is not there
// 19006.
int16_t qry_entry_file_number(const uint8_t* entry, prg_node* root);
// The first table entry whose include statement is `statement_number`
// (when not 0) or whose file number is `file_number`: 0 with the entry
// (the caller frees it), 1 none, 100 when work memory fails.
int qry_find_source_file(prg_node* root, int16_t file_number, uint32_t statement_number, uint8_t** entry);

}  // namespace debugengine
