// The watch report: a summary of the watched area, then one numbered block
// per write into it (its bytes, the writer's position and call stack) or
// per failure during the watch, and a notice when nothing was written.
#pragma once

#include "diagnostics/faultreport/snapshot/debuggee_access.h"

namespace faultreport {

// Starts a run's watch report afresh (the counter and the written flag).
void reset_watch_report();

// Writes what `event` adds to the watch report.
void write_watch_report(const FailureEvent& event);

}  // namespace faultreport
