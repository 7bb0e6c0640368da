// Return addresses the compiled code keeps in data items, read in a
// machine frame: a nested program's return item and the items of a code
// range entry.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// The return address a nested program keeps in its return item (the
// kind-22 item named like it), read in the machine frame at
// `frame_address`: 1 with it, 0 none.
int rec_return_item_value(prg_node* program, uint64_t frame_address, uint64_t* address);
// The value of a code range's item (`range` is one of the entry's two
// ranges, the item's reference at its bytes 12-15) in the machine frame at
// `frame_address`: 1 with it, 0 none.
int rec_range_item_value(prg_node* program, const uint8_t* range, uint64_t frame_address, uint64_t* value);

}  // namespace debugengine
