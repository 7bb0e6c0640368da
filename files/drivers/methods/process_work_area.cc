/*
 * Hands out one work area per process through an anchor in the PCB, looking first without the lock
 * and then again under it before making one, and later detaches and frees it.
 */
#include "files/drivers/methods/process_work_area.h"

#include "files/drivers/file_work_area_chain.h"

namespace access_methods {

void* process_work_area(PCB* pcb, RCB* rcb, void* PCB::*anchor, void* (*make)(PCB*, RCB*), int32_t* lock_result,
                        uint32_t* lock_error) {
  *lock_result = 0;
  if (void* area = __atomic_load_n(&(pcb->*anchor), __ATOMIC_ACQUIRE)) return area;
  *lock_result = lock_process_file_chain(pcb, lock_error);
  if (*lock_result != 0) return nullptr;
  // Another thread may have made the area while this one waited for the lock.
  void* area = __atomic_load_n(&(pcb->*anchor), __ATOMIC_ACQUIRE);
  if (area == nullptr) area = make(pcb, rcb);
  *lock_result = unlock_process_file_chain(pcb, lock_error);
  if (*lock_result != 0) return nullptr;
  if (area == nullptr) *lock_result = -1;
  return area;
}

void free_process_work_area(PCB* pcb, void* PCB::*anchor, uint16_t PCB::*flags, uint16_t bit) {
  // The exchange gives the pointer to one caller only; a second call finds null and frees nothing.
  void* storage = __atomic_exchange_n(&(pcb->*anchor), static_cast<void*>(nullptr), __ATOMIC_ACQ_REL);
  __atomic_and_fetch(&(pcb->*flags), static_cast<uint16_t>(~bit), __ATOMIC_ACQ_REL);
  if (storage != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
}

}  // namespace access_methods
