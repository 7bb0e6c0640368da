// The search of a source position along the unit's chain of statement
// scopes: each level of the request's route (line and column) is looked up
// among the scope records of its level, then among the statements between
// two records, and an including statement leads to the records inside it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// The statement number and its ordinal in its line for the route (every
// position with a line and a column): 0, 4 an outer level's statement
// includes no text, 16 not found.
int loc_route_search(prg_node* root, const stmt_pos* route, uint32_t* number, int32_t* ordinal);

}  // namespace debugengine
