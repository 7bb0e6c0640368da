// Planting a run target's points of category 16 in one program.
#pragma once

#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/operands/parsed_records.h"

namespace debugengine {

// The target's statement (the last start position of its location) in
// `program`: 0 planted, 100 memory shortage.
int runt_plant_statement(prg_node* program, const loc_node* target);
// The return point of the selected thread's calling program frame, which
// becomes the OUT frame: 0 planted, 1 refused (4002 or 4003 queued, the
// run-until ended), 100 memory shortage.
int runt_plant_out(const loc_node* target);
// Statement stops for NEXT in a program that becomes active: 1, or 0 on
// memory shortage.
int runt_plant_next_in(prg_node* program, bool start);

}  // namespace debugengine
