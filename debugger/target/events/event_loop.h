// The debug-event loop: the stream of debug events becomes at most one
// reported event in brk. It absorbs what the engine must not see: foreign
// breakpoint instructions, the linker hook, single steps, first-chance
// signals (unless asked for), module changes it cannot name.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Wait modes: without limit, polled (100 ms slices asking the control
// block's poll routine; only in its interruptible run mode), one 100 ms
// try, up to 10 s.
enum : int32_t { kWaitForever = 0, kWaitPolled = 1, kWaitOnce = 2, kWaitLong = 3 };
// Purposes: a continue, an internal wait, draining an ended debuggee, the
// interrupt.
enum : int32_t { kForContinue = 1, kForInternal = 2, kForDraining = 3, kForInterrupt = 4 };
// Internal results.
enum : int32_t {
  kNoBreakpointThere = -1006,
  kWaitTimedOutLong = -1008,
  kWaitTimedOut = -1009,
  kInterruptImpossible = -1102,
};

int32_t tgt_wait_events(dbginf* info, int32_t wait_mode, int32_t purpose, int32_t* detail);

// The same, handling `first` (an event already taken) before any wait.
int32_t tgt_wait_events_from(dbginf* info, int32_t wait_mode, int32_t purpose, const debug_event* first,
                             int32_t* detail);

// Steps the thread over the breakpoint it stopped at (carried out without
// running it where the instruction allows: emulated_steps.h): kNoBreakpointThere,
// 0 with brk.type 0 (the step was done), or the event that came instead.
int32_t tgt_step_over(dbginf* info, thrdinf* thread, uint64_t address, int32_t* detail);

// brk's location members from dbqrsect of brk.brakeaddrs: -25 with detail
// 20424 when the conversion fails hard; other failures leave them empty.
int32_t tgt_fill_location(dbginf* info, int32_t* detail);

}  // namespace dbgtarget
