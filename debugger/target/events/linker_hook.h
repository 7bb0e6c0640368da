// Module loads and unloads: a breakpoint on the dynamic linker's r_brk,
// the routine it calls around every change of its link map. At each
// consistent state the link map is compared with the module list; each
// module that came or went becomes one queued event of the thread that
// made the change.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Plants the hook once the link map is known (nothing for a program
// without one); the breakpoint table does not hold it.
void tgt_plant_linker_hook(dbginf* info);
void tgt_lift_linker_hook(tgtstate* state);
bool tgt_is_linker_hook(const tgtstate* state, uint64_t address);

// The thread stopped on the hook: returns it from the linker's routine
// (which does nothing), then queues the changes when the link map is
// consistent. 0, kTgtNoMemory, or kTgtSystemCall with detail 20449 when
// the thread cannot be moved.
int32_t tgt_linker_hook_hit(dbginf* info, thrdinf* thread, int32_t* detail);

// The path of a module's link map entry; false when it cannot be read.
bool tgt_link_entry_path(const tgtstate* state, uint64_t link_entry, char* path, uint32_t size);

}  // namespace dbgtarget
