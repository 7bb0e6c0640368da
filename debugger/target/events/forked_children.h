// Processes the debuggee forks. A child starts as a copy of the
// debuggee's memory, with the debugger's breakpoint bytes in it; untraced,
// it would die of the first one it ran into. It is traced from its birth
// (the fork option), given its own bytes back, and let go untraced.
// A child of vfork (system(), posix_spawn) runs in the debuggee's own
// memory until it executes a program or ends: as under gdb, every
// breakpoint byte is lifted from that memory, the child is let go, and the
// bytes come back when its parent thread reports the vfork done.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

void tgt_let_forked_child_go(tgtstate* state, uint32_t child);

void tgt_let_vforked_child_go(tgtstate* state, uint32_t child);
void tgt_replant_after_vfork(tgtstate* state);

}  // namespace dbgtarget
