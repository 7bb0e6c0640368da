// The requests that open access paths: OPEN of the prime ACBs of a list
// (request 44), each through the file manager or without it, and OPEN of
// the alternate-key paths of indexed files (request 56), which share their
// prime path's open file.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

namespace recdrivers {

int32_t open_access_paths(PCB* pcb, VWA* vwa, ACB_LIST* list);
int32_t open_alternate_paths(PCB* pcb, VWA* vwa, ACB_LIST* list);

// The routine table the RPL of an open ACB gets (created once per process).
const AccessRoutineTable* routine_table_for(PCB* pcb, const ACB* acb);

}  // namespace recdrivers
