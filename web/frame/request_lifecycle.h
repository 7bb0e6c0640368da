// WBSUB_INIT and WBSUB_FREE: a work area is idle (WBSUB_WORK_ADDR null) or
// active (an internal area on its own private heap attached, state "1").
// INIT moves idle to active, FREE back to idle by destroying the request's
// heaps; INIT on an active area is refused with 3001 and leaves the area
// unusable (state "2") until FREE releases it.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t init_request(WBSUB_WORK_AREA* work);
int32_t free_request(WBSUB_WORK_AREA* work);

// The process block of the server forms, made once under the process's
// "WBSUB-INIT-<pid>" lock; null until then.
WBSUB_PROCESS_BLOCK* process_block();

}  // namespace websub
