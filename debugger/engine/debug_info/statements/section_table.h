// The section table of a program information record: entries of variable
// size, each beginning with a 16-bit kind and a 16-bit number; kinds 2 and
// 11 name the program's code sections.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// The number of the code section named `name` (compared over the name's
// length), searched from the program (language 1) or its unit's root up
// the parent chain; 0 when no table has it.
int16_t rec_find_section_number(prg_node* program, const counted_text* name);

inline constexpr uint16_t kNoStorageEntry = 32;
inline constexpr uint16_t kStorageNoMemory = 100;
// The kind (1-15) of entry `number`, searched as above, 0 for an entry of a
// damaged kind; 32 when no table has it, 100 when its name cannot be copied. Kinds 1-3 and 11-14 give a copy
// of the entry's name in pool 3 (the caller frees it), kinds 4 and 10 the
// entry's 32-bit value.
uint16_t rec_storage_entry(prg_node* program, int16_t number, counted_text** name, uint32_t* value);

}  // namespace debugengine
