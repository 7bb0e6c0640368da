#include "files/drivers/methods/chained_file_areas.h"

#include "files/drivers/file_work_area_chain.h"

namespace access_methods {
namespace {

// FileControlBlock.option_byte bits that put the work area in per-thread memory.
constexpr uint8_t kThreadStorage = 0x80 | 0x20;
constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;

}  // namespace

int32_t allocate_chained_area(PCB* pcb, RCB* rcb, void** where, uint32_t size, FileControlBlock* file,
                              LockTexts* texts, uint32_t* count) {
  if (where == nullptr || file == nullptr) return -1;
  *where = nullptr;
  // The block begins with the chain links of the common header.
  if (size < sizeof(FileWorkArea)) size = sizeof(FileWorkArea);
  bool per_thread = (file->option_byte & kThreadStorage) != 0 && rcb != nullptr;
  void* storage = nullptr;
  int32_t got = per_thread ? pcb->vector.QTR1TMEM(rcb, kZeroedOrNull, &storage, size)
                           : pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, size);
  if (got != 0 || storage == nullptr) return -1;
  auto* area = static_cast<FileWorkArea*>(storage);
  // The area keeps the file's sharing byte, by which request 8 frees it.
  area->option_flags = per_thread ? static_cast<uint8_t>(file->option_byte & kThreadStorage) : 0;
  if (per_thread) {
    fwa_link_at_head(&rcb->open_files, area);
  } else {
    uint32_t error = 0;
    int32_t locked = lock_process_file_chain(pcb, &error);
    if (locked == 0) {
      fwa_link_at_head(&pcb->open_files, area);
      locked = unlock_process_file_chain(pcb, &error);
      // The lock not given back: the area goes again, as after a failed wait.
      if (locked != 0) fwa_unlink(area);
    }
    if (locked != 0) {
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
      file->request_flags |= FCB_STEP_FAILED;
      set_lock_failure_text(texts, file, locked, error);
      return locked;
    }
  }
  __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL);
  *where = area;
  return 0;
}

void free_chained_area(PCB* pcb, RCB* rcb, FileWorkArea* area, uint32_t* count) {
  if (area == nullptr) return;
  uint32_t now = __atomic_load_n(count, __ATOMIC_ACQUIRE);
  while (now != 0 && !__atomic_compare_exchange_n(count, &now, now - 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
  }
  release_file_work_area(pcb, rcb, area, (area->option_flags & kThreadStorage) != 0);
}

}  // namespace access_methods
