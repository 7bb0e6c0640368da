// The section table of a program information record: entries of variable
// size, each beginning with a 16-bit kind and a 16-bit number; kinds 2 and
// 11 name the program's code sections.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debuginfo/debug_units.h"

namespace debugengine {

// The number of the code section named `name` (compared over the name's
// length), searched from the program (language 1) or its unit's root up
// the parent chain; 0 when no table has it.
int16_t rec_find_section_number(prg_node* program, const counted_text* name);

}  // namespace debugengine
