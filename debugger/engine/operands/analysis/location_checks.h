// The checks of a subcommand's locations once its program qualification is
// resolved: every statement position names a statement of the qualifying
// program that can carry a point, omitted range ends are filled in with
// the unit's first or last statement, a range runs forwards within one
// outermost program, a RUNT FILE( name refers to statements, and the SCOP
// operand names a program or is taken from the stop or the scope. Each
// routine queues its own messages: 0 passed, 1 refused, 100 memory
// shortage.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// One position chain resolved in `program` by numbering `mode`.
int opr_check_position(stmt_pos* chain, prg_node* program, uint16_t mode);

// The location nodes of BRK, DEL, CNT, DCNT, RUNT and SKIP (SET and the
// others pass). A DEL or DCNT location whose unit has no statements is
// dropped from the chain; the other locations stay.
int opr_check_locations(parsed_cmd* cmd);

// RUNT FILE(: the file name refers to statements of the program.
int opr_analyze_run_file(parsed_cmd* cmd);
// SCOP: the program operand resolved, or made from the stop position.
int opr_analyze_scope(parsed_cmd* cmd);

}  // namespace debugengine
