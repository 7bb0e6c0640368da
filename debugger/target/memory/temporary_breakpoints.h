// Temporary breakpoints: the first run of a module's entry point (or, for
// a module without one, of each of its named exports). The library plants
// and lifts them itself; the engine never sees them. The procfs mem file
// writes code pages whatever their protection, so no protection changes.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Plants at the entry point named by the ELF header at `image_address`
// (relative to `module_base`). Nothing is planted, with success, when the
// header cannot be read or the module has no code; with an entry point of
// 0, at every named function it exports. 0 or kTgtNoMemory.
int32_t tgt_plant_entry(tgtstate* state, uint64_t module_base, uint64_t image_address);
// One temporary breakpoint; an address that cannot be read or written is
// passed over with success. 0 or kTgtNoMemory.
int32_t tgt_plant_temporary(tgtstate* state, uint64_t module_base, uint64_t address);
// At the code of every named function the module exports: 0, kTgtNoMemory,
// or the export search's kTgtSystemCall (its detail in `detail`).
int32_t tgt_plant_at_exports(tgtstate* state, uint64_t module_base, uint64_t image_address, int32_t* detail);

// Lifts the temporary breakpoint at `address` and sets the thread's
// instruction pointer back to it: 0 with its module base, -1006 when there
// is none, or kTgtSystemCall with detail 22921 (the byte cannot be put
// back) or 22923 (the thread cannot be moved).
int32_t tgt_lift_temp(tgtstate* state, thrdinf* thread, uint64_t address, uint64_t* module_base, int32_t* detail);
// Lifts every temporary breakpoint of the module (failures ignored).
void tgt_lift_temps_of(tgtstate* state, uint64_t module_base);
void tgt_lift_all_temps(tgtstate* state);
// Frees every temporary breakpoint record and the address index, restoring
// nothing (the debuggee is gone or let go).
void tgt_free_temps(tgtstate* state);

}  // namespace dbgtarget
