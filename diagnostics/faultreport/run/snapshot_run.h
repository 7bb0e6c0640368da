// The seam between the main flow and the snapshot of the failed process:
// attaching to it, waiting for its failure, writing the report and the
// dump, and ending it or letting its fault end it.
#pragma once

#include "diagnostics/faultreport/notice/result_notice.h"

namespace faultreport {

// Runs the snapshot for the process in the state; whether the report and
// the dump were written, with their errors.
SnapshotOutcome run_snapshot();

// After a fatal error: ends an open debug session, the process with exit
// code -1. Nothing while no session exists.
void end_debug_session_after_fatal_error();

// The list mode: the task list on standard output.
void write_task_list();

}  // namespace faultreport
