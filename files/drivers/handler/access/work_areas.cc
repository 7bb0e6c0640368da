// The access method's process-wide work area (VWA) and the drivers' file
// work areas (requests 4, 8 and 255).
//
// The VWA is made at the first request of the process, once: its creation
// and its end take the access method's own mutex, so two threads can never
// make two. The file work areas are the loaded access methods' shared ones
// (files/drivers/methods/chained_file_areas.h).

#include <cstring>
#include <mutex>

#include "files/drivers/handler/access/handler_access.h"

namespace handlerdrivers {

namespace {

std::mutex& creation_mutex() {
  static std::mutex mutex;
  return mutex;
}

VWA* published(const PCB* pcb) {
  return static_cast<VWA*>(__atomic_load_n(&pcb->handler_access_area, __ATOMIC_ACQUIRE));
}

constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;

}  // namespace

VWA* work_area(PCB* pcb, RCB* rcb) {
  if (VWA* vwa = published(pcb)) return vwa;
  std::lock_guard<std::mutex> guard(creation_mutex());
  if (VWA* vwa = published(pcb)) return vwa;
  void* storage = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, sizeof(VWA)) != 0 || storage == nullptr) return nullptr;
  auto* vwa = static_cast<VWA*>(storage);
  std::memcpy(vwa->eye_catcher, "VWA", 4);
  vwa->rcb = rcb;
  vwa->access_class = HANDLER_CLASS_RECORD;
  vwa->second_class = 0;
  vwa->lock_texts = new (std::nothrow) LockTexts;
  __atomic_store_n(&pcb->handler_access_area, static_cast<void*>(vwa), __ATOMIC_RELEASE);
  __atomic_or_fetch(&pcb->services_used_2, PCB_USED2_HANDLER_ACCESS, __ATOMIC_ACQ_REL);
  return vwa;
}

int32_t end_work_area(PCB* pcb) {
  std::lock_guard<std::mutex> guard(creation_mutex());
  VWA* vwa = published(pcb);
  if (vwa == nullptr) return 0;
  if (__atomic_load_n(&vwa->file_area_count, __ATOMIC_ACQUIRE) != 0) return -1;
  free_lock_texts(vwa);
  __atomic_store_n(&pcb->handler_access_area, static_cast<void*>(nullptr), __ATOMIC_RELEASE);
  __atomic_and_fetch(&pcb->services_used_2, static_cast<uint16_t>(~PCB_USED2_HANDLER_ACCESS), __ATOMIC_ACQ_REL);
  void* storage = vwa;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
  return 0;
}

void set_lock_failure_text(VWA* vwa, FileControlBlock* file, int32_t result, uint32_t error) {
  access_methods::set_lock_failure_text(vwa->lock_texts, file, result, error);
}

void free_lock_texts(VWA* vwa) {
  delete vwa->lock_texts;
  vwa->lock_texts = nullptr;
}

int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file) {
  return access_methods::allocate_chained_area(pcb, rcb, where, size, file, vwa->lock_texts, &vwa->file_area_count);
}

int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area) {
  access_methods::free_chained_area(pcb, rcb, area, &vwa->file_area_count);
  return 0;
}

}  // namespace handlerdrivers
