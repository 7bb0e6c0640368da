// The start of the process's runtime at its first program entry: the
// process-wide options in their fixed order and what they load.
#pragma once

#include "runtime/core/programs/program_checks.h"
#include "runtime/core/runcore.h"

namespace runcore {

void start_process(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block, const ProgramDescription& program);

}  // namespace runcore
