// Planting a run target's points of category 16 in one program.
#pragma once

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The target's statement (the last start position of its location) in
// `program`: 0 planted, 100 memory shortage.
int runt_plant_statement(prg_node* program, const loc_node* target);
// The return point of the selected thread's calling program frame, which
// becomes the OUT frame: 0 planted, 1 refused (4002 or 4003 queued, the
// run-until ended), 100 memory shortage.
int runt_plant_out(const loc_node* target);
// The target's ENTRY (the entry point `name_index` for more than 1), EXIT
// or STMT( statements in `program`: 0 planted, 1 none there, 100.
int runt_plant_entry(prg_node* program, const loc_node* target, uint32_t name_index);
int runt_plant_exit(prg_node* program, const loc_node* target);
int runt_plant_kinds(prg_node* program, const loc_node* target);
// FILE(: the statements of the list the analysis resolved for the file
// that lie in `program` (the IN program): 0, 1 none, 100.
int runt_plant_file(prg_node* program, const loc_node* target);
// The target's statements in `program` for every PROC entry of the
// session's program list that names it: 0, or 100.
int runt_plant_matching(prg_node* program, const loc_node* target);
// The qualifiers of `list` (a PROC chain) that name `program`, in order;
// a "*" qualifier matches every program and ends the search. 0 at least
// one match, 1 none.
int runt_match_programs(prg_node* program, const prog_qual* list, const prog_qual** matches, int capacity,
                        int* count);
// Statement stops for NEXT in a program that becomes active: 1, or 0 on
// memory shortage.
int runt_plant_next_in(prg_node* program, bool start);

}  // namespace debugengine
