// The entry names of a program: the named entries of its information
// record, the first being the program's own name.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// The entry name at *cursor (the first one when it is 0), a name record
// with flag 0 in `pool`; advances *cursor (an offset from the start of the
// record) and *index. 0, 1 no more (also for an entry outside the record),
// 100 no memory.
int rec_next_entry_name(prg_node* program, int32_t* index, uint32_t* cursor, name_record** name, uint16_t pool);

}  // namespace debugengine
