// The end of the debugged program from inside, for dbqrquit: exit(0) of
// its C library on one of its threads (its atexit handlers run), or, when
// exit is unknown (a static program), SIGTERM and the long wait. A program
// still alive afterwards is stopped and let go, never killed.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

enum : uint32_t { kExitSlot = 7 };

// Every breakpoint is lifted first. A failing step leaves its code in
// `detail`; the debuggee is no longer traced afterwards.
void tgt_end_program(dbginf* info, int32_t* detail);

}  // namespace dbgtarget
