// The temporary breakpoints on a new program's entry point, where a start
// (and the new image of an execve) is registered: its modules are all
// mapped and relocated there.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Plants them from the auxiliary vector of the stopped process and keeps
// the entry in `start_point`: 0, kTgtNoMemory, or kTgtSystemCall with
// detail 20829 (no entry point) or 20830 (nothing could be planted).
int32_t tgt_plant_program_entry(tgtstate* state, int32_t* detail);

}  // namespace dbgtarget
