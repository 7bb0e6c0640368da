// The spool print library (spoolprintlib), which converts each record of a
// host stream: loaded by name and bound by its entry QTR5RWNL once per
// process, under process lock 45 unless the process runs single-threaded;
// released by the core at the end of the run.

#include <cstdio>

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/text/text_driver.h"

namespace printfiles {
namespace {

constexpr int32_t kSpoolLibraryLock = 45;
constexpr const char* kSpoolLibraryName = "spoolprintlib";
constexpr const char* kSpoolEntryName = "QTR5RWNL";

SPOOL_PRINT_LIBRARY_HEAD* published(const PCB* pcb) {
  return __atomic_load_n(&pcb->spool_print_library, __ATOMIC_ACQUIRE);
}

// Loads and binds the library into a new block; 0 or the failure's result.
int32_t load_into_new_block(PCB* pcb, FileControlBlock* file) {
  void* storage = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &storage, sizeof(SpoolPrintLibrary));
  if (storage == nullptr) {
    fail_file(file, 39, "*NO PARM* ");
    return 39;
  }
  auto* block = static_cast<SpoolPrintLibrary*>(storage);
  platform::os::LibraryHandle module = platform::os::load_library(kSpoolLibraryName, reinterpret_cast<const void*>(&QTR5PTXT));
  void* entry = module != nullptr ? platform::os::find_symbol(module, kSpoolEntryName) : nullptr;
  if (entry == nullptr) {
    if (module != nullptr) platform::os::free_library(module);
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
    fail_file(file, 103, "LOAD      ");
    return 103;
  }
  block->head.module = module;
  block->head.entry = entry;
  block->head.release = release_spool_library;
  __atomic_store_n(&pcb->spool_print_library, &block->head, __ATOMIC_RELEASE);
  return 0;
}

}  // namespace

int32_t bind_spool_library(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa) {
  PCB* pcb = area->pcb;
  if (published(pcb) != nullptr) return 0;
  if (pcb->single_thread) return load_into_new_block(pcb, file);
  uint32_t owner = 0;
  int32_t locked = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, kSpoolLibraryLock, &owner);
  if (locked != 0) {
    fwa->status_value = owner;
    if (locked == -1) {
      // "Abandoned": the lock's owner ended holding it, and the lock now
      // belongs to this thread. It is given back, or no thread could ever
      // bind the library again.
      fail_file(file, 134, "ABANDONED ");
      uint32_t ignored = 0;
      pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, kSpoolLibraryLock, &ignored);
      return 134;
    }
    if (locked == -2) {
      fail_with_long_detail(area->rcb, file, 135, "THREAD-TIMEOUT");
      return 135;
    }
    char text[33];
    std::snprintf(text, sizeof text, "THREAD=0x%X", owner);
    fail_with_long_detail(area->rcb, file, 136, text);
    return 136;
  }
  int32_t result = published(pcb) != nullptr ? 0 : load_into_new_block(pcb, file);
  uint32_t ignored = 0;
  pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, kSpoolLibraryLock, &ignored);
  return result;
}

int32_t release_spool_library(PCB* pcb) {
  SPOOL_PRINT_LIBRARY_HEAD* head = published(pcb);
  if (head == nullptr) return 0;
  if (head->module != nullptr) platform::os::free_library(static_cast<platform::os::LibraryHandle>(head->module));
  __atomic_store_n(&pcb->spool_print_library, nullptr, __ATOMIC_RELEASE);
  void* storage = head;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
  return 0;
}

}  // namespace printfiles
