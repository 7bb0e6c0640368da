// The repository records of a program: the records of the unit's
// source-file list whose byte 1 has bit 5 set.
#pragma once

#include <cstdint>

#include "debugger/engine/debuginfo/debug_units.h"

namespace debugengine {

// The next repository record of `program` after `*ref` (from the list's
// start for 0): 0 with the record (in place) and its reference; 1 for a
// node of a kind other than 1-4 or a damaged record; 2 at the end (the
// reference reset to 0). A null program is internal error 17070.
int rec_repository(prg_node* program, dbi_ref* ref, const uint8_t** record);

}  // namespace debugengine
