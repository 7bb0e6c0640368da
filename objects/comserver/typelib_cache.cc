/*
 * Maps class identifiers to type libraries in process memory, which is first allocated by the
 * first registration. A registration walks one chain and either swaps the library in the matching
 * node or links a new node at the end; a lookup walks the same chain and hands out the library it
 * finds. A linked node is not unlinked or freed here, so a reader may keep following its link
 * while a writer appends.
 */
#include "objects/comserver/typelib_cache.h"

#include <cstring>
#include <mutex>
#include <new>

#include "objects/comserver/com_records.h"
#include "runtime/core/memory_requests.h"
#include "runtime/core/process_locks.h"

namespace comserver {
namespace {

using platform::com::Guid;
using platform::com::TypeLib;

void* process_memory(PCB* pcb, uint32_t size) {
  void* block = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, size);
  return block;
}

// Guards a node's library from its replacement to its release: a lookup
// adds its reference under it, so a replaced library is never released
// between a lookup's load and its reference. Taken in every thread mode,
// since COM clients call in on threads of their own.
std::mutex& library_lock() {
  static std::mutex lock;
  return lock;
}

// The mask drops the top bit: a first byte of 0x85 gives chain 5, as 0x05 does. The index
// therefore stays below kTypeLibChains, and the callers compare all 16 bytes to tell such
// identifiers apart.
std::atomic<TypeLibNode*>& chain_of(TYPELIB_CACHE& cache, const Guid& id) { return cache.chains[id.bytes[0] & 0x7F]; }

class WriterLock {
 public:
  // A null pcb_ records that no lock was taken, so the destructor unlocks exactly when the
  // constructor locked, without reading single_thread again.
  explicit WriterLock(PCB* pcb) : pcb_(pcb->single_thread == 1 ? nullptr : pcb) {
    if (pcb_ != nullptr) pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, kTypeLibCacheLock, nullptr);
  }
  ~WriterLock() {
    if (pcb_ != nullptr) pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, kTypeLibCacheLock, nullptr);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  PCB* pcb_;
};

}  // namespace

int32_t register_type_library(PCB* pcb, const Guid& id, TypeLib* library) {
  WriterLock lock(pcb);
  auto* cache = static_cast<TYPELIB_CACHE*>(pcb->typelib_cache);
  if (cache == nullptr) {
    void* made = process_memory(pcb, sizeof(TYPELIB_CACHE));
    if (made == nullptr) return -1;
    cache = new (made) TYPELIB_CACHE{};
    // Pairs with the acquire load in find_type_library: a reader that sees the cache also sees its
    // empty chains.
    std::atomic_ref<void*>(pcb->typelib_cache).store(cache, std::memory_order_release);
  }
  std::atomic<TypeLibNode*>* link = &chain_of(*cache, id);
  for (TypeLibNode* node = link->load(std::memory_order_acquire); node != nullptr;
       node = node->next.load(std::memory_order_acquire)) {
    if (std::memcmp(node->id->bytes, id.bytes, sizeof id.bytes) == 0) {
      // Added before the old reference is dropped, so registering the same library again cannot
      // bring its count to zero in between.
      library->add_ref();
      TypeLib* old = nullptr;
      {
        std::lock_guard held(library_lock());
        old = node->library.exchange(library, std::memory_order_acq_rel);
      }
      // No lookup can reach the old library any more.
      if (old != nullptr) old->release();
      return 0;
    }
    // After the loop, link addresses the null link that ends the chain: the chain's head when it
    // is empty, else the last node's next.
    link = &node->next;
  }
  void* node_memory = process_memory(pcb, sizeof(TypeLibNode));
  void* id_memory = node_memory == nullptr ? nullptr : process_memory(pcb, sizeof(Guid));
  if (id_memory == nullptr) {
    if (node_memory != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &node_memory, 0);
    return -1;
  }
  auto* copy = static_cast<Guid*>(std::memcpy(id_memory, &id, sizeof id));
  // The cache's reference must exist before the store below, since a lookup may find the node at
  // once.
  library->add_ref();
  auto* node = new (node_memory) TypeLibNode{copy, library, nullptr};
  link->store(node, std::memory_order_release);
  return 0;
}

int32_t find_type_library(PCB* pcb, const Guid& id, TypeLib** out) {
  auto* cache = static_cast<TYPELIB_CACHE*>(std::atomic_ref<void*>(pcb->typelib_cache).load(std::memory_order_acquire));
  if (cache == nullptr) return -1;
  for (TypeLibNode* node = chain_of(*cache, id).load(std::memory_order_acquire); node != nullptr;
       node = node->next.load(std::memory_order_acquire)) {
    if (std::memcmp(node->id->bytes, id.bytes, sizeof id.bytes) == 0) {
      std::lock_guard held(library_lock());
      TypeLib* library = node->library.load(std::memory_order_acquire);
      library->add_ref();
      *out = library;
      return 0;
    }
  }
  return -1;
}

}  // namespace comserver
