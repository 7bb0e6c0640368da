// The requests that end an access path's use of its file: CLOSE (request
// 48), UNLOCK of its record locks (88) and CLOSE UNIT (92).
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

namespace recdrivers {

// `vwa` is null when the run unit has ended (the close at the end of the
// process); each ACB keeps its own result, the answer is the list's status.
int32_t close_access_paths(PCB* pcb, VWA* vwa, ACB_LIST* list);
int32_t unlock_access_paths(PCB* pcb, VWA* vwa, ACB_LIST* list);
int32_t close_units(PCB* pcb, VWA* vwa, ACB_LIST* list);

}  // namespace recdrivers
