// Procedure runs: a routine of the debuggee called on a borrowed stopped
// thread, with the x86-64 System V convention, while every other thread
// stays stopped. The thread's registers (with orig_rax, so that a thread
// stopped in a system call gets that state back) and brk are saved before
// the run and put back after it, on every path that touched them.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// The thread a run borrows: the given thread (it must be the thread of the
// current breakpoint or last-chance event and not suspended), or with 0
// the thread of the last event when that event was not a start, a module
// change or the end. Null with kTgtWrongState (also when another thread
// than the tracer calls) or -25 in `result`.
thrdinf* tgt_proc_thread(dbginf* info, uint32_t threadid, int32_t* result, int32_t* detail);

// Runs the routine on `thread` (stopped, chosen by the caller) and puts the
// thread and brk back: 0 with the result in `funccd`, kTgtEndedDuringRun,
// or kTgtSystemCall with the detail of the failing step.
int32_t tgt_run_procedure(dbginf* info, thrdinf* thread, proginf* program, int32_t* detail);

}  // namespace dbgtarget
