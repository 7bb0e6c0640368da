// All-stop debugging over ptrace, which stops threads one by one: when one
// thread reports an event the library stops every other running thread
// (PTRACE_INTERRUPT) and queues the events they report meanwhile; a
// continue resumes every stopped thread that holds no queued event and is
// not suspended. The raw stops of ptrace become debug events here; those
// that mean nothing to the debugger (the stops the library asked for, a
// thread's exit notice, an execve) are absorbed.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

tracee* tgt_tracee(tgtstate* state, uint32_t thread_id);
// A tracee for a thread the library now traces (stopped); null when no memory.
tracee* tgt_add_tracee(tgtstate* state, uint32_t thread_id);
void tgt_free_tracees(tgtstate* state);
// The library no longer traces the thread (it ended, or was let go).
void tgt_forget_tracee(tgtstate* state, tracee* traced);

enum class NextEvent { got, timed_out, gone };

// The next event: the oldest queued one, else the next from the system
// within `milliseconds` (-1: no limit), after which every other thread is
// stopped. kTgtNoMemory when an event could not be queued.
NextEvent tgt_next_event(dbginf* info, int32_t milliseconds, debug_event* event, int32_t* value, int32_t* result);

// Stops every running thread but `spared`, queueing the events they report
// on the way: 0 or kTgtNoMemory.
int32_t tgt_stop_others(dbginf* info, uint32_t spared);

// Continues after the last event: its thread's signal goes on when
// `deliver` is set (or when it is a last-chance signal), then every
// stopped thread that holds no event and is not suspended runs. false
// when a thread that should run could not be resumed.
bool tgt_continue_event(dbginf* info, bool deliver);

// Runs the one thread until its next event (single-stepping it when
// `step`): the other threads stay stopped.
NextEvent tgt_run_alone(dbginf* info, uint32_t thread_id, bool step, debug_event* event);

}  // namespace dbgtarget
