// The run unit's VWA and the drivers' file work areas (FWA). The VWA is made
// at the run unit's first request and freed at its end when no FWA is left.
// An FWA comes from the run unit's memory when its file belongs to one
// thread's run unit, and is chained to the RCB; otherwise it comes from the
// process memory and is chained to the PCB under process lock 4, which the
// core also takes when it walks that chain.

#include <cstdio>
#include <cstring>

#include "files/drivers/access/access_layer.h"
#include "files/drivers/file_work_area_chain.h"

namespace recdrivers {
namespace {

// FileControlBlock.option_byte bits that put the FWA in the run unit's memory.
constexpr uint8_t kRunUnitStorage = 0x80 | 0x20;

bool in_run_unit_memory(uint8_t flags) { return (flags & kRunUnitStorage) != 0; }

}  // namespace

VWA* work_area_of(RCB* rcb) { return static_cast<VWA*>(rcb->access_method_area); }

VWA* make_work_area(RCB* rcb) {
  PCB* pcb = rcb->pcb;
  void* storage = nullptr;
  if (pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &storage, sizeof(VWA)) != 0 || storage == nullptr) {
    return nullptr;
  }
  auto* vwa = static_cast<VWA*>(storage);
  std::memcpy(vwa->eye_catcher, "VWA", 3);
  vwa->rcb = rcb;
  vwa->interface_kind = ACB_KIND_FILE_MANAGER;
  vwa->interface_level = ACB_INTERFACE_LEVEL;
  vwa->acb_size = ACB_SIZE_32;
  rcb->access_method_area = vwa;
  rcb->services_used |= RCB_USED_ACCESS_METHOD;
  read_access_options(pcb, vwa);
  return vwa;
}

int32_t end_work_area(RCB* rcb) {
  VWA* vwa = work_area_of(rcb);
  if (vwa == nullptr) return 0;
  if (vwa->fwa_count != 0) return -1;
  void* storage = vwa;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &storage, 0);
  rcb->access_method_area = nullptr;
  rcb->services_used &= static_cast<uint16_t>(~RCB_USED_ACCESS_METHOD);
  return 0;
}

void lock_failure_text(PCB* pcb, FileControlBlock* file, int32_t result, uint32_t error) {
  if (result == -1) return;  // an abandoned lock has no text
  AccessMethodMessageArea* area = message_area_of(pcb);
  if (area == nullptr) return;
  char* text = area->extra_text;
  std::memset(text, ' ', VWA_TEXT_BYTES);
  int length;
  if (result == -2) {
    length = 11;
    std::memcpy(text, "THREAD-TIME", 11);
  } else {
    char digits[9];
    int count = std::snprintf(digits, sizeof digits, "%X", error);
    area->lock_error = error;
    area->lock_error_digits = static_cast<uint32_t>(count);
    std::memcpy(text, "THREAD=0x", 9);
    std::memcpy(text + 9, digits, static_cast<size_t>(count));
    length = 9 + count;
  }
  file->extra_text = text;
  file->extra_text_length = static_cast<uint16_t>(length);
}

int32_t allocate_file_work_area(RCB* rcb, VWA* vwa, FileWorkArea** where, uint32_t size, FileControlBlock* file) {
  PCB* pcb = rcb->pcb;
  void* storage = nullptr;
  bool run_unit = in_run_unit_memory(file->option_byte);
  constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | 0xE000u;
  int32_t got = run_unit ? pcb->vector.QTR1TMEM(rcb, kZeroedOrNull, &storage, size)
                         : pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, size);
  *where = nullptr;
  // No memory: no FWA and no failure; the driver reports the missing FWA.
  if (got != 0 || storage == nullptr) return 0;
  auto* area = static_cast<FileWorkArea*>(storage);
  // The FWA records which memory it came from, so that request 8 frees it
  // there (the drivers keep these two bits as the control block gives them).
  area->option_flags = static_cast<uint8_t>(file->option_byte & kRunUnitStorage);
  if (run_unit) {
    fwa_link_at_head(&rcb->open_files, area);
  } else {
    uint32_t error = 0;
    int32_t locked = lock_process_file_chain(pcb, &error);
    if (locked != 0) {
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
      file->request_flags |= 0x40;
      lock_failure_text(pcb, file, locked, error);
      if (locked != -1) file->report_flags |= FCB_EXTRA_TEXT;
      return locked;
    }
    fwa_link_at_head(&pcb->open_files, area);
    unlock_process_file_chain(pcb);
  }
  *where = area;
  vwa->last_fwa = area;
  ++vwa->fwa_count;
  return 0;
}

int32_t free_file_work_area(PCB* pcb, RCB* rcb, FileWorkArea* area) {
  if (area == nullptr) return 0;
  if (VWA* vwa = rcb != nullptr ? work_area_of(rcb) : nullptr) {
    vwa->last_fwa = area;
    if (vwa->fwa_count > 0) --vwa->fwa_count;
  }
  release_file_work_area(pcb, rcb, area, in_run_unit_memory(area->option_flags));
  return 0;
}

}  // namespace recdrivers
