// An execve of the debuggee: the process keeps its ID and its traced
// thread, but every module, breakpoint and hook address of the old image
// is gone. The library reports it to the engine as the end of the old
// image's modules (one unload event naming them all), runs the new program
// to its entry point as a start does, and reports its modules as loaded
// there (one load event naming them all), so that the engine plants its
// deferred points in the new image.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// At the exec event: forgets the old image (without writing to the new
// one), plants the new program's entry point and fills the unload event.
// 0 (brk.type 4; with no module known, brk.type stays 0), kTgtNoMemory, or
// kTgtSystemCall with its detail.
int32_t tgt_program_replaced(dbginf* info, int32_t* detail);

// Whether `address` is the new program's entry point that an exec left
// planted.
bool tgt_is_exec_entry(const tgtstate* state, uint64_t address);

// At that entry point: registers the new image's modules, resolves its
// forwarders on `thread`, plants the linker hook and fills the load event
// (brk.type 3 with every module). 0 or kTgtNoMemory.
int32_t tgt_program_entry_reached(dbginf* info, thrdinf* thread);

}  // namespace dbgtarget
