// The print-stream library (lwprintlib), bound once per process: loaded by
// name and its entries looked up under process lock 38 (not taken in a
// single-threaded process), kept in the PCB until the end of the runtime,
// when the core calls QTR5LWAP_ylistrfn. The binding is all or nothing: a
// library that lacks one of its seven required entries is unloaded at once,
// and the next OPEN tries again.

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/lw/print_stream.h"

namespace printfiles::lw {
namespace {

constexpr int32_t kStreamLibraryLock = 38;
constexpr const char* kStreamLibraryName = "lwprintlib";

// The lock service's failures, as the driver answers them.
int32_t lock_answer(int32_t locked) {
  switch (locked) {
    case -1: return kStreamLockAbandoned;
    case -2: return kStreamLockTimedOut;
    default: return kStreamLockFailed;
  }
}

// Loads the library into a new binding hung in the PCB: 0, kStreamNoMemory
// or kStreamNotLoaded.
int32_t load_into_new_binding(PCB* pcb) {
  auto* binding = static_cast<PrintStreamBinding*>(stream_memory(pcb, sizeof(PrintStreamBinding)));
  if (binding == nullptr) return kStreamNoMemory;
  PRINT_STREAM_BINDING_HEAD& head = binding->head;
  platform::os::LibraryHandle module =
      platform::os::load_library(kStreamLibraryName, reinterpret_cast<const void*>(&QTR5LWAP));
  bool complete = module != nullptr;
  if (complete) {
    head.entries[kQueryEntry] = platform::os::find_symbol(module, kStreamEntryNames[kQueryEntry]);
    for (int entry = kOpenEntry; entry < kStreamEntryCount && complete; ++entry) {
      head.entries[entry] = platform::os::find_symbol(module, kStreamEntryNames[entry]);
      complete = head.entries[entry] != nullptr;
    }
  }
  if (!complete) {
    if (module != nullptr) platform::os::free_library(module);
    free_stream_memory(pcb, binding);
    return kStreamNotLoaded;
  }
  head.module = module;
  head.unbind = QTR5LWAP_ylistrfn;
  __atomic_store_n(&pcb->print_stream_binding, &head, __ATOMIC_RELEASE);
  return 0;
}

}  // namespace

PRINT_STREAM_BINDING_HEAD* stream_binding(const PCB* pcb) {
  return __atomic_load_n(&pcb->print_stream_binding, __ATOMIC_ACQUIRE);
}

void* stream_memory(PCB* pcb, uint32_t size) {
  void* block = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, size);
  return block;
}

void free_stream_memory(PCB* pcb, void* block) {
  if (block != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
}

int32_t bind_stream_library(PCB* pcb, TextPrintArea* fwa) {
  if (pcb->single_thread) return load_into_new_binding(pcb);
  int32_t locked = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, kStreamLibraryLock, &fwa->status_value);
  if (locked < 0) {
    // "Abandoned": the lock's last owner ended holding it, and it now
    // belongs to this thread. It is given back, or every later OPEN of an
    // LW stream would wait for it in vain.
    if (locked == -1) {
      uint32_t ignored = 0;
      pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, kStreamLibraryLock, &ignored);
    }
    return lock_answer(locked);
  }
  int32_t result = stream_binding(pcb) != nullptr ? 0 : load_into_new_binding(pcb);
  int32_t released = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, kStreamLibraryLock, &fwa->status_value);
  if (result != 0) return result;
  return released < 0 ? lock_answer(released) : 0;
}

}  // namespace printfiles::lw

using namespace printfiles::lw;

int32_t QTR5LWAP_ylistrfn(PCB* pcb) {
  PRINT_STREAM_BINDING_HEAD* head = stream_binding(pcb);
  if (head == nullptr) return 0;
  if (head->module != nullptr) platform::os::free_library(static_cast<platform::os::LibraryHandle>(head->module));
  __atomic_store_n(&pcb->print_stream_binding, nullptr, __ATOMIC_RELEASE);
  *head = PRINT_STREAM_BINDING_HEAD{};
  free_stream_memory(pcb, head);
  return 0;
}
