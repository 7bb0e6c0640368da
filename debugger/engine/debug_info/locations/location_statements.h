// Location operands resolved to statements: ENTRY, EXIT, STMT( with
// statement kinds, and lists of statement numbers. Each fills the location
// node with one allocated position per statement found (location_nodes.h).
// Results: 0 found, 8 none, 100 memory shortage (what was appended before
// stays linked). No message is queued.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// ENTRY: the first stop point of the program after each of its entry points,
// as many as its information record counts (at least the main entry). A
// main entry of kind 475 or 1011 with a prologue (471) in the same program
// counts from the prologue's end (473).
int rec_entry_statements(prg_node* program, loc_node* node);
// The stop point after entry point n (n >= 2, else internal error 17100).
int rec_nested_entry(prg_node* program, uint32_t n, loc_node* node);
// EXIT: the program's statements of the exit kinds that are stop points, up
// to the end of the program.
int rec_exit_statements(prg_node* program, loc_node* node);
// STMT(: the program's stop points of the node's kinds (expanded) to the end
// of the unit; none sets kLocNoStatement.
int rec_kind_statements(prg_node* program, loc_node* node);
// The internal kinds of a STMT( kind list (a count, then the kinds) into a
// new list in the location pool: 0 or 100. Kinds come out in the
// expansion table's order.
int rec_expand_kinds(const code_list* kinds, code_list** expanded);
// The listed statements (count in the list's fourth word, numbers from its
// fifth) that lie in the program's own part and are stop points; none sets
// kLocNoStatement. The first argument is not read.
int rec_collect_statements(const void* unused, const uint32_t* numbers, prg_node* program, loc_node* node);

}  // namespace debugengine
