// Processes the debuggee forks. A child starts as a copy of the
// debuggee's memory, with the debugger's breakpoint bytes in it; untraced,
// it would die of the first one it ran into. It is traced from its birth
// (the fork option), given its own bytes back, and let go untraced.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

void tgt_let_forked_child_go(tgtstate* state, uint32_t child);

}  // namespace dbgtarget
