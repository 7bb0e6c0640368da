// The run-to-stop routine: continue the debuggee, apply its events, and
// hand each reportable step to the handler of its stop kind until one
// fills the caller's EVT.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/points/stops/target_events.h"

namespace debugengine {

// 1 when a stop was reported into *evt; without wait, 0 once no stop is
// pending (the debuggee is not continued).
int evt_run_to_stop(EVT* evt, int wait);
// The next stop, continuing the debuggee while none is pending and wait
// is set; null when there is none.
stop_record* evt_wait_stop(int wait);

}  // namespace debugengine
