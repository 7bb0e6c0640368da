// The access method's process-wide work area (VWA), the drivers' file work
// areas (requests 4, 8, 255) and the run units' IsamThreadArea.
//
// The VWA is made at the first request of the process under process lock 4
// (no lock in a single-threaded run), whose answer is checked: a lock that
// was not taken fails the request, and nothing is released that was not
// held. The file work areas are the loaded access methods' shared ones
// (files/drivers/methods/chained_file_areas.h).

#include <cstring>

#include "files/drivers/file_work_area_chain.h"
#include "files/drivers/isam/isam_access.h"
#include "files/drivers/methods/chained_file_areas.h"
#include "files/drivers/methods/process_work_area.h"
#include "platform/os/libraries/dynamic_library.h"

namespace isamdrivers {
namespace {

constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;
// The indexed driver lays each key's ACB and RPL together, the alternate
// keys' pairs right behind the prime key's: the distance from one key's
// ACB to the next key's.
constexpr uint32_t kAcbToRplDistance = sizeof(ACB) + sizeof(RPL);

VWA* published(const PCB* pcb) { return static_cast<VWA*>(__atomic_load_n(&pcb->isam_access_area, __ATOMIC_ACQUIRE)); }

VWA* make_work_area(PCB* pcb, RCB* rcb) {
  void* storage = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, sizeof(VWA)) != 0 || storage == nullptr) return nullptr;
  auto* vwa = static_cast<VWA*>(storage);
  std::memcpy(vwa->eye_catcher, "VWA", 4);
  vwa->rcb = rcb;
  vwa->access_type = kAccessLibrary;
  vwa->acb_distance = kAcbToRplDistance;
  __atomic_store_n(&pcb->isam_access_area, static_cast<void*>(vwa), __ATOMIC_RELEASE);
  __atomic_or_fetch(&pcb->services_used, static_cast<uint16_t>(PCB_USED_ISAM_ACCESS), __ATOMIC_ACQ_REL);
  if (rcb != nullptr) rcb->services_used |= RCB_USED_ISAM_ACCESS;
  return vwa;
}

}  // namespace

LockTexts& file_texts() {
  static LockTexts texts;
  return texts;
}

VWA* work_area(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error) {
  return static_cast<VWA*>(access_methods::process_work_area(
      pcb, rcb, &PCB::isam_access_area, [](PCB* p, RCB* r) -> void* { return make_work_area(p, r); }, lock_result,
      lock_error));
}

int32_t release_work_area(PCB* pcb) {
  VWA* vwa = published(pcb);
  if (vwa == nullptr) return 0;
  if (__atomic_load_n(&vwa->fwa_count, __ATOMIC_ACQUIRE) != 0) return -1;
  if (vwa->module != nullptr) platform::os::free_library(vwa->module);
  access_methods::free_process_work_area(pcb, &PCB::isam_access_area, &PCB::services_used, PCB_USED_ISAM_ACCESS);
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

IsamThreadArea* thread_area(PCB* pcb, RCB* rcb) {
  if (rcb->isam_thread_area == nullptr) {
    void* storage = nullptr;
    // Released with the rest of the run unit's memory when the run unit ends.
    if (pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &storage, sizeof(IsamThreadArea)) != 0 ||
        storage == nullptr) {
      return nullptr;
    }
    rcb->isam_thread_area = storage;
  }
  return static_cast<IsamThreadArea*>(rcb->isam_thread_area);
}

}  // namespace isamdrivers
