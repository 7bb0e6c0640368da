// The start of the process's runtime at its first program entry: the
// process-wide options in their fixed order and what they load.
#pragma once

#include "runtime/core/programs/program_checks.h"
#include "runtime/core/runcore.h"

namespace runcore {

// `frame` is the first program's frame, where its command-line parameter goes.
void start_process(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block, CBL_FRAME* frame,
                   const ProgramDescription& program);

}  // namespace runcore
