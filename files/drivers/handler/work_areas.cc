// The access method's process-wide work area (VWA) and the drivers' file
// work areas (requests 4, 8 and 255).
//
// The VWA is made at the first request of the process, once: its creation
// and its end take the access method's own mutex, so two threads can never
// make two. A file work area comes from the run unit's per-thread memory
// when its file belongs to one thread's run unit (no lock), else from the
// process memory, chained to the PCB under process lock 4, which the core
// also holds when it walks that chain.

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "files/drivers/file_work_area_chain.h"
#include "files/drivers/handler/handler_access.h"

namespace handlerdrivers {

// The extended detail of a failed lock wait, one per file: the file control
// block points into its own entry until its next failure.
struct LockTexts {
  std::mutex mutex;
  std::map<const FileControlBlock*, std::string> texts;
};

namespace {

std::mutex& creation_mutex() {
  static std::mutex mutex;
  return mutex;
}

VWA* published(const PCB* pcb) {
  return static_cast<VWA*>(__atomic_load_n(&pcb->handler_access_area, __ATOMIC_ACQUIRE));
}

// FileControlBlock.option_byte bits that put the work area in per-thread memory.
constexpr uint8_t kThreadStorage = 0x80 | 0x20;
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
  if (result == -1 || vwa->lock_texts == nullptr) return;  // an abandoned lock has no text
  char text[20];
  int length = result == -2 ? std::snprintf(text, sizeof text, "THREAD-TIME")
                            : std::snprintf(text, sizeof text, "THREAD=0x%X", error);
  std::lock_guard<std::mutex> guard(vwa->lock_texts->mutex);
  try {
    std::string& kept = vwa->lock_texts->texts[file];
    kept.assign(text, static_cast<size_t>(length));
    file->extra_text = kept.data();
    file->extra_text_length = static_cast<uint16_t>(length);
    file->report_flags |= FCB_EXTRA_TEXT;
  } catch (...) {
    // Without storage for the text the failure is reported without it.
  }
}

void free_lock_texts(VWA* vwa) {
  delete vwa->lock_texts;
  vwa->lock_texts = nullptr;
}

int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file) {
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
      set_lock_failure_text(vwa, file, locked, error);
      return locked;
    }
  }
  __atomic_add_fetch(&vwa->file_area_count, 1, __ATOMIC_ACQ_REL);
  *where = area;
  return 0;
}

int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area) {
  if (area == nullptr) return 0;
  uint32_t count = __atomic_load_n(&vwa->file_area_count, __ATOMIC_ACQUIRE);
  while (count != 0 && !__atomic_compare_exchange_n(&vwa->file_area_count, &count, count - 1, false,
                                                    __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
  }
  release_file_work_area(pcb, rcb, area, (area->option_flags & kThreadStorage) != 0);
  return 0;
}

}  // namespace handlerdrivers
