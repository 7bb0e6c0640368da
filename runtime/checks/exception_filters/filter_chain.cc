// QTR7EFLT: a chain of up to twenty process-wide unhandled-exception
// filters. Each install remembers the filter it replaced, so that a filter
// can pass an exception on and the filter in force before the first install
// can be put back.

#include "runtime/checks/exception_filters/filter_chain.h"

#include "platform/os/processes/process.h"
#include "runtime/checks/core_services.h"

namespace runchecks {
namespace {

constexpr int32_t kChainFull = 874;
constexpr int32_t kRequestedEnd = 875;

FILTER_CHAIN* chain_of(PCB* pcb) { return static_cast<FILTER_CHAIN*>(pcb->debugging_filter_table); }

// Returns the chain, building it at the first install. The unused entries form a list of their own
// through the same links: 1 to 2 and so on up to the last, whose next is 0. Index 0 means no
// entry, so numbering starts at 1.
FILTER_CHAIN* made_chain(PCB* pcb) {
  if (FILTER_CHAIN* chain = chain_of(pcb)) return chain;
  auto* chain = static_cast<FILTER_CHAIN*>(process_storage(pcb, sizeof(FILTER_CHAIN)));
  if (chain == nullptr) return nullptr;
  chain->free = 1;
  chain->capacity = FILTER_CHAIN_CAPACITY;
  for (int32_t i = 1; i <= FILTER_CHAIN_CAPACITY; ++i) {
    chain->entries[i].previous = i - 1;
    chain->entries[i].next = i == FILTER_CHAIN_CAPACITY ? 0 : i + 1;
  }
  // Attached only when all links are set; after a failed allocation the PCB still has no chain,
  // and a later install tries again.
  pcb->debugging_filter_table = chain;
  return chain;
}

// Takes the first free entry and appends it at the tail; its index is the caller's handle. With an
// empty chain the first install gets 1 and becomes head and tail, the second gets 2 and is linked
// behind it. Without storage the result is -1.
int32_t install(PCB* pcb, ProcessLock& lock, UnhandledExceptionFilter filter, int32_t* handle) {
  FILTER_CHAIN* chain = made_chain(pcb);
  if (chain == nullptr) return -1;
  int32_t index = chain->free;
  // Checked before the process filter is exchanged, so a full chain leaves the filter in force as
  // it was.
  if (index == 0) {
    lock.release();
    abnormal_end(pcb, 1, kChainFull);
  }
  FILTER_CHAIN_ENTRY& entry = chain->entries[index];
  entry.saved = platform::os::set_unhandled_exception_filter(filter);
  chain->free = entry.next;
  if (chain->free != 0) chain->entries[chain->free].previous = 0;
  entry.next = 0;
  entry.previous = chain->tail;
  if (chain->tail != 0) chain->entries[chain->tail].next = index;
  else chain->head = index;
  chain->tail = index;
  *handle = index;
  return 0;
}

// The head's saved filter is the one from before the first install, so a single call undoes the
// whole chain, however many entries follow.
void put_back_first(FILTER_CHAIN* chain) {
  platform::os::set_unhandled_exception_filter(chain->head != 0 ? chain->entries[chain->head].saved : nullptr);
}

// Without a chain nothing happens, so a repeated restore is harmless. The PCB lets go of the chain
// before the storage is freed and never points at freed storage.
void restore(PCB* pcb) {
  FILTER_CHAIN* chain = chain_of(pcb);
  if (chain == nullptr) return;
  put_back_first(chain);
  pcb->debugging_filter_table = nullptr;
  free_process_storage(pcb, chain);
}

void call_saved(PCB* pcb, int32_t* result, const int32_t* handle, uint32_t exception_code) {
  FILTER_CHAIN* chain = chain_of(pcb);
  *result = 0;
  // The result is already 0 here, so a missing chain or a handle outside the table reads as a
  // filter that returned 0.
  if (chain == nullptr || *handle < 1 || *handle > FILTER_CHAIN_CAPACITY) return;
  if (UnhandledExceptionFilter saved = chain->entries[*handle].saved) *result = saved(exception_code);
}

}  // namespace

// For callers outside QTR7EFLT, hence its own lock. The chain's storage stays allocated.
void restore_without_freeing(PCB* pcb) {
  ProcessLock lock(pcb, kLockFilterChain);
  if (FILTER_CHAIN* chain = chain_of(pcb)) {
    put_back_first(chain);
    pcb->debugging_filter_table = nullptr;
  }
}

}  // namespace runchecks

int32_t QTR7EFLT(PCB* pcb, int32_t request, intptr_t argument_1, intptr_t argument_2, intptr_t argument_3) {
  using namespace runchecks;
  ProcessLock lock(pcb, kLockFilterChain);
  switch (request) {
    case EFLT_INSTALL:
      return install(pcb, lock, reinterpret_cast<UnhandledExceptionFilter>(argument_1),
                     reinterpret_cast<int32_t*>(argument_2));
    case EFLT_RESTORE: restore(pcb); return 0;
    case EFLT_ABEND:
      // The lock is given up by hand because abnormal_end is not expected to come back; if it did,
      // control would run on into the next case.
      lock.release();
      abnormal_end(pcb, 0, kRequestedEnd);
    case EFLT_CALL_SAVED:
      call_saved(pcb, reinterpret_cast<int32_t*>(argument_1), reinterpret_cast<const int32_t*>(argument_2),
                 static_cast<uint32_t>(argument_3));
      return 0;
    default: return 0;
  }
}
