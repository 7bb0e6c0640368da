// The process-wide work area (VWA) of a loaded access method, made once by
// the first request of the process under process lock 4, whose answer is
// checked: a lock not taken (or not given back) fails the request, and
// nothing is released that was not held.
#pragma once

#include <stdint.h>

#include "runtime/core/runcore.h"

namespace access_methods {

// The work area the anchor holds, made by `make` (which publishes it) when
// there is none yet; null when the lock or the memory failed (`lock_result`
// then holds the lock service's answer, or -1 without memory).
void* process_work_area(PCB* pcb, RCB* rcb, void* PCB::*anchor, void* (*make)(PCB*, RCB*), int32_t* lock_result,
                        uint32_t* lock_error);

// Request 255 once no file work area is left: takes the work area off its
// anchor, clears its bit in the PCB's flag word and frees it.
void free_process_work_area(PCB* pcb, void* PCB::*anchor, uint16_t PCB::*flags, uint16_t bit);

}  // namespace access_methods
