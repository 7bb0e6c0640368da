// The event a started tool signals once it is attached, waiting for it and
// breaking into the debugger once it is there, shared by the local and the
// remote start. Async-signal-safe (eventfd, fcntl, poll, nanosleep, raise).
#pragma once

#include <cstdint>

#include "diagnostics/faulthook/launch/start_result.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {

enum Waited { kWaitFailed = -1, kTimedOut = 0, kSignalled = 1, kToolGone = 2 };

// A new event (close-on-exec), or -1 with errno. Never a standard stream's
// descriptor, which a process started without one would give next: the
// report program takes event 0 for none (an application with no response)
// and writes its output to 1 and 2.
int new_attach_event();

// Waits up to `ms` for the event, and for the tool's end where the tool's
// pidfd is known (-1 otherwise), so that a tool that ends before it
// signals is not waited for to the end of a long first wait.
Waited wait_for_event(int event, int tool_end, uint32_t ms);

// After the event: when it is still signalled and a tracer is there, a
// 500 ms pause and SIGTRAP (kAttached); otherwise kToolEnded.
StartResult break_in(int event);

// The wait of a tool started on another machine, which has no process
// here: the response time again and again until the event, or once when
// the interval time is 0 (kNoSignal).
StartResult wait_for_remote_attach(const ToolEntry& entry, int event, Detail& detail);

}  // namespace faulthook
