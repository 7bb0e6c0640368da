// The process's chain of file work areas (PCB.open_files), which the access
// methods change and the core walks under process lock 4. No lock is taken
// in a single-threaded run.
#pragma once

#include <stdint.h>

#include "files/drivers/file_work_area.h"
#include "runtime/core/runcore.h"

// 0, or the lock service's answer when the lock could not be given back
// (its error code in `error` when one is given).
inline int32_t unlock_process_file_chain(PCB* pcb, uint32_t* error = nullptr) {
  uint32_t ignored = 0;
  if (pcb->single_thread != 0) return 0;
  return pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, LOCK_OPEN_FILE_LIST, error != nullptr ? error : &ignored);
}

// 0 when the chain is this thread's, else the lock service's answer. A lock
// whose owner ended holding it (-1) is owned by this thread now: the request
// still fails, since the chain may be half-changed, but the lock is given
// back so that the other threads are not shut out for good.
inline int32_t lock_process_file_chain(PCB* pcb, uint32_t* error) {
  if (pcb->single_thread != 0) return 0;
  int32_t locked = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, LOCK_OPEN_FILE_LIST, error);
  if (locked == -1) unlock_process_file_chain(pcb);
  return locked;
}

// Takes a file work area out of its chain and frees it in the memory it came
// from: the run unit's per-thread memory (`per_thread`; without a run unit
// the area stays until that memory goes) or the process's. An area of the
// process chain stays where it is when the chain cannot be locked: freeing
// it while it is linked would leave the chain pointing into freed memory.
inline void release_file_work_area(PCB* pcb, RCB* rcb, FileWorkArea* area, bool per_thread) {
  void* storage = area;
  if (per_thread) {
    fwa_unlink(area);
    if (rcb != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_FREE, &storage, 0);
    return;
  }
  uint32_t error = 0;
  if (lock_process_file_chain(pcb, &error) != 0) return;
  fwa_unlink(area);
  unlock_process_file_chain(pcb);
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
}
