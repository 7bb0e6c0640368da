// The access method's process-wide work area (VWA) and the drivers' file
// work areas (requests 4, 8, 255): the loaded access methods' shared ones
// (files/drivers/methods/process_work_area.h, chained_file_areas.h). The
// VWA's lock is checked: a lock not taken fails the request.

#include <cstring>

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/methods/chained_file_areas.h"
#include "files/drivers/methods/process_work_area.h"

namespace btreedriver {
namespace {

constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;
// A driver's RPL lies this far behind its ACB: the ACB and its extension.
constexpr uint32_t kAcbToRplDistance = kBtrieveAcbStorage;

VWA* published(const PCB* pcb) { return static_cast<VWA*>(__atomic_load_n(&pcb->btrieve_access_area, __ATOMIC_ACQUIRE)); }

void* make_work_area(PCB* pcb, RCB* rcb) {
  void* storage = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, sizeof(VWA)) != 0 || storage == nullptr) return nullptr;
  auto* vwa = static_cast<VWA*>(storage);
  std::memcpy(vwa->eye_catcher, "VWA", 4);
  vwa->rcb = rcb;
  vwa->access_type = kAccessBtrieve;
  vwa->acb_distance = kAcbToRplDistance;
  __atomic_store_n(&pcb->btrieve_access_area, storage, __ATOMIC_RELEASE);
  __atomic_or_fetch(&pcb->services_used, static_cast<uint16_t>(PCB_USED_BTRIEVE_ACCESS), __ATOMIC_ACQ_REL);
  if (rcb != nullptr) rcb->services_used |= RCB_USED_BTRIEVE_ACCESS;
  return vwa;
}

}  // namespace

access_methods::LockTexts& file_texts() {
  static access_methods::LockTexts texts;
  return texts;
}

VWA* work_area(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error) {
  return static_cast<VWA*>(
      access_methods::process_work_area(pcb, rcb, &PCB::btrieve_access_area, make_work_area, lock_result, lock_error));
}

int32_t release_work_area(PCB* pcb) {
  VWA* vwa = published(pcb);
  if (vwa == nullptr) return 0;
  if (__atomic_load_n(&vwa->fwa_count, __ATOMIC_ACQUIRE) != 0) return -1;
  access_methods::free_process_work_area(pcb, &PCB::btrieve_access_area, &PCB::services_used, PCB_USED_BTRIEVE_ACCESS);
  return 0;
}

int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file) {
  int32_t result = access_methods::allocate_chained_area(pcb, rcb, where, size, file, &file_texts(), &vwa->fwa_count);
  if (result == 0) vwa->last_fwa = static_cast<FileWorkArea*>(*where);
  return result;
}

int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area) {
  if (area != nullptr) vwa->last_fwa = area;
  access_methods::free_chained_area(pcb, rcb, area, &vwa->fwa_count);
  return 0;
}

}  // namespace btreedriver
