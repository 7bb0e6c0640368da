// The interrupt the caller's poll routine asks for, the stop report that
// names a thread and its place (brk.type 2), and the choice of that thread.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Stops every thread: 0 with brk.type 2, or kInterruptImpossible (also
// when an event arrived meanwhile: the wait goes on and takes it).
int32_t tgt_interrupt(dbginf* info, int32_t* detail);
int32_t tgt_report_stop(dbginf* info, int32_t* detail);
void tgt_pick_thread(dbginf* info);

}  // namespace dbgtarget
