// What the intrinsic functions use of the runtime core, reached through the
// routine vector of the run unit's PCB: run-unit memory and messages.
#pragma once

#include <cstdint>

#include "runtime/core/runcore.h"

namespace intrinsics {

// A zero-filled block of the run unit's memory. A failed request ends the
// run unit inside the core, so the block is never null here.
void* allocate_zeroed(RCB* rcb, uint32_t size);
void release(RCB* rcb, void* block);

// Issues a numbered runtime message (kind 0: the program goes on), with the
// function's name as its one insert, or with no insert.
void report(RCB* rcb, uint32_t number, const char* function_name);

}  // namespace intrinsics
