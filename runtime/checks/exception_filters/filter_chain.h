// The process's chain of unhandled-exception filters (QTR7EFLT) and the
// TRACE filter that leaves an interruption line in the trace file.
#pragma once

#include "runtime/checks/runchecks.h"

namespace runchecks {

// Writes "THE INTERRUPTION WAS OCCURRED.PID=...,TID=..." into the trace
// file, passes the exception to the filter it replaced and puts the earlier
// filter back. Runs inside a signal handler: it takes no lock of the trace
// file, converts nothing and allocates nothing.
int32_t interruption_filter(uint32_t exception_code);

// The earlier filter back, the chain left to the process's memory: for the
// interruption filter, which must not free storage inside a signal handler.
void restore_without_freeing(PCB* pcb);

}  // namespace runchecks
