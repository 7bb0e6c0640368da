// The drivers' file work areas as the access methods of the loaded driver
// libraries hand them out (requests 4 and 8): from the run unit's
// per-thread memory when the file belongs to one thread's run unit (no
// lock), else from the process memory, chained to the PCB under process
// lock 4, which the core also holds when it walks that chain.
#pragma once

#include <stdint.h>

#include "files/drivers/file_control_block.h"
#include "files/drivers/file_work_area.h"
#include "files/drivers/methods/lock_failure_texts.h"
#include "runtime/core/runcore.h"

namespace access_methods {

// 0 with the area in `where` and `count` raised; -1 without memory; the
// lock service's answer when lock 4 could not be taken or given back (the
// file then carries the step-failed flag and its lock text).
int32_t allocate_chained_area(PCB* pcb, RCB* rcb, void** where, uint32_t size, FileControlBlock* file,
                              LockTexts* texts, uint32_t* count);
// Unchains and frees the area, `count` lowered; an area of the process chain
// stays when the chain cannot be locked.
void free_chained_area(PCB* pcb, RCB* rcb, FileWorkArea* area, uint32_t* count);

}  // namespace access_methods
