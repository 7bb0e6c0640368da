// Run units: every thread that runs COBOL has its run-unit control block
// (RCB), handed out from a pool of 64-entry blocks on the PCB and bound to
// the thread through the PCB's thread slot. In single-thread mode all
// threads share one RCB.

#include <cstdio>
#include <cstring>

#include "platform/os/memory/heap.h"
#include "platform/os/processes/process.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/threads/thread_slot.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::os::Heap;

// Keeps the RCBs in a private heap as a list of blocks and ties each to a thread through the
// thread slot. QTR1GRCB dispatches the requests: a get returns the thread's bound RCB or takes an
// entry from the pool, and a free wipes the entry and gives it back. COB_GETRUNIT and COB_SETRUNIT
// move a live run unit from one thread to another without freeing it. Taking, freeing and
// rebinding entries happen under LOCK_RCB_POOL. An entry counts as live by its eye catcher, its
// own index in index_or_next_free and its place below high_water.
constexpr int32_t kEntriesPerBlock = 64;
// Index 0 is a real entry, so the end of the free list needs a value outside 0 to 63.
constexpr int32_t kNoFreeEntry = -1;

struct PoolBlock;

struct PoolEntry {
  PoolBlock* block;
  // While the entry is free: the index of the next free entry. While it is
  // handed out: its own index.
  int32_t index_or_next_free;
  // True while a thread holds the RCB through its binding; a run unit is
  // bound to one thread at a time.
  bool bound;
  RCB rcb;
};

// Entries below high_water have been handed out at least once since the last reset; those above it
// are untouched and not on the free list. free_count covers both kinds of free entry, so 64 means
// the block is empty.
struct PoolBlock {
  PoolBlock* next;
  PoolBlock* previous;
  int32_t free_head;
  int32_t free_count;
  int32_t high_water;
  PoolEntry entries[kEntriesPerBlock];
};

// The list from first holds the blocks in use, and current is always one of them. The spare is an
// empty block outside the list, so walks over the list do not meet it.
struct PoolRoot {
  PoolBlock* current;
  PoolBlock* first;
  Heap* heap;
  int32_t in_use;
  PoolBlock* spare;
  RCB* last_handed_out;
};

// The private heap is created for the root and one block.
constexpr size_t kInitialHeapSize = sizeof(PoolRoot) + sizeof(PoolBlock);

PoolRoot* pool_of(PCB* pcb) { return static_cast<PoolRoot*>(pcb->rcb_pool); }

// Steps back from the RCB to the entry around it. This holds only for an RCB that lies inside a
// PoolEntry; an address from outside must pass pool_holds first.
PoolEntry* entry_of(RCB* rcb) {
  return reinterpret_cast<PoolEntry*>(reinterpret_cast<char*>(rcb) - offsetof(PoolEntry, rcb));
}

RCB* bound_rcb(PCB* pcb) { return static_cast<RCB*>(platform::os::thread_slot_get(pcb->tls_index)); }

// The bound mark is set only once the slot has taken the RCB. A null RCB clears the slot and
// leaves the old entry's mark to the caller.
bool bind(PCB* pcb, RCB* rcb) {
  if (!platform::os::thread_slot_set(pcb->tls_index, rcb)) return false;
  if (rcb != nullptr) entry_of(rcb)->bound = true;
  return true;
}

void reset_block(PoolBlock* block) {
  block->free_head = kNoFreeEntry;
  block->free_count = kEntriesPerBlock;
  block->high_water = 0;
}

PoolBlock* new_block(PCB* pcb, Heap* heap) {
  auto* block = static_cast<PoolBlock*>(heap->allocate(sizeof(PoolBlock), true));
  if (block == nullptr) return nullptr;
  reset_block(block);
  (void)pcb;
  return block;
}

void create_pool(PCB* pcb) {
  Heap* heap = Heap::create(kInitialHeapSize, false);
  if (heap == nullptr) out_of_memory(pcb);
  auto* root = static_cast<PoolRoot*>(heap->allocate(sizeof(PoolRoot), true));
  PoolBlock* block = root ? new_block(pcb, heap) : nullptr;
  if (block == nullptr) {
    // Destroying the heap may change the system's last error, which out_of_memory puts into its
    // message, so the code is saved and restored around it.
    uint32_t error = platform::os::last_error();
    Heap::destroy(heap);
    platform::os::set_last_error(error);
    out_of_memory(pcb);
  }
  root->heap = heap;
  root->first = root->current = block;
  pcb->rcb_pool = root;
}

void link_after(PoolBlock* anchor, PoolBlock* block) {
  block->previous = anchor;
  block->next = anchor->next;
  if (anchor->next != nullptr) anchor->next->previous = block;
  anchor->next = block;
}

void unlink(PoolRoot* root, PoolBlock* block) {
  if (block->previous != nullptr) block->previous->next = block->next;
  else root->first = block->next;
  if (block->next != nullptr) block->next->previous = block->previous;
  block->next = block->previous = nullptr;
}

// Untouched entries go first, then the free list, last freed first. In a block whose 64 entries
// have all been used, freeing 5 and then 9 makes 9 the head with 5 as its next, so the next take
// returns 9 and moves the head to 5. The caller must have checked has_room, since an empty list
// would give index -1.
PoolEntry* take_entry(PoolBlock* block) {
  PoolEntry* entry;
  if (block->high_water < kEntriesPerBlock) {
    entry = &block->entries[block->high_water];
    entry->index_or_next_free = block->high_water++;
  } else {
    int32_t index = block->free_head;
    entry = &block->entries[index];
    block->free_head = entry->index_or_next_free;
    entry->index_or_next_free = index;
  }
  entry->block = block;
  --block->free_count;
  return entry;
}

bool has_room(const PoolBlock* block) {
  return block->high_water < kEntriesPerBlock || block->free_head != kNoFreeEntry;
}

// Tries the current block, then the spare, then the other blocks of the list, and allocates only
// when all are full. Whichever block serves the request becomes current, so the next request
// starts there.
PoolEntry* choose_entry(PCB* pcb, PoolRoot* root) {
  if (has_room(root->current)) return take_entry(root->current);
  if (root->spare != nullptr) {
    PoolBlock* spare = root->spare;
    root->spare = nullptr;
    link_after(root->current, spare);
    root->current = spare;
    return take_entry(spare);
  }
  for (PoolBlock* block = root->first; block != nullptr; block = block->next) {
    if (has_room(block)) {
      root->current = block;
      return take_entry(block);
    }
  }
  PoolBlock* block = new_block(pcb, root->heap);
  if (block == nullptr) out_of_memory(pcb);
  link_after(root->current, block);
  root->current = block;
  return take_entry(block);
}

RCB* get_rcb(PCB* pcb) {
  // The slot belongs to the calling thread, so a thread that is already bound gets its RCB without
  // taking the lock.
  if (RCB* rcb = bound_rcb(pcb)) return rcb;
  lock_process(pcb, LOCK_RCB_POOL);
  // The first thread finds no pool and goes on to create it; later threads share the RCB it was
  // given. If that RCB has been freed while the pool remains, there is nothing to share and the
  // run ends with 931.
  if (pcb->rcb_pool != nullptr && pcb->single_thread == 1) {
    RCB* shared = pool_of(pcb)->last_handed_out;
    if (shared == nullptr) {
      issue_message(pcb, 931, {});
      abnormal_end(pcb, 0, 931);
    }
    platform::os::thread_slot_set(pcb->tls_index, shared);
    unlock_process(pcb, LOCK_RCB_POOL);
    return shared;
  }
  if (pcb->rcb_pool == nullptr) create_pool(pcb);
  PoolRoot* root = pool_of(pcb);
  PoolEntry* entry = choose_entry(pcb, root);
  RCB* rcb = &entry->rcb;
  std::memset(rcb, 0, sizeof *rcb);
  std::memcpy(rcb->eye_catcher, "RCB", 4);
  rcb->pcb = pcb;
  rcb->thread_id = platform::os::thread_id();
  ++root->in_use;
  root->last_handed_out = rcb;
  bind(pcb, rcb);
  unlock_process(pcb, LOCK_RCB_POOL);
  return rcb;
}

// An empty block starts over with high_water 0. The current block and a sole block stay linked, so
// root->current never points outside the list. Any other block becomes the spare, or goes back to
// the heap if there already is one.
void release_block_if_empty(PoolRoot* root, PoolBlock* block) {
  if (block->free_count != kEntriesPerBlock) return;
  reset_block(block);
  bool alone = root->first == block && block->next == nullptr;
  if (block == root->current || alone) return;
  unlink(root, block);
  if (root->spare == nullptr) root->spare = block;
  else root->heap->free(block);
}

void free_rcb(PCB* pcb) {
  lock_process(pcb, LOCK_RCB_POOL);
  PoolRoot* root = pool_of(pcb);
  RCB* rcb = pcb->single_thread == 1 && root != nullptr ? root->last_handed_out : bound_rcb(pcb);
  if (rcb == nullptr || root == nullptr) {
    unlock_process(pcb, LOCK_RCB_POOL);
    return;
  }
  if (std::memcmp(rcb->eye_catcher, "RCB", 3) != 0) {
    issue_message(pcb, 10, {});
    abnormal_end(pcb, 0, 10);
  }
  // Wiping the RCB also removes its eye catcher, which makes each_run_unit skip the entry. The
  // entry's own fields lie outside the RCB and are still usable below.
  std::memset(rcb, 0, sizeof *rcb);
  PoolEntry* entry = entry_of(rcb);
  PoolBlock* block = entry->block;
  entry->bound = false;
  entry->index_or_next_free = block->free_head;
  block->free_head = static_cast<int32_t>(entry - block->entries);
  ++block->free_count;
  --root->in_use;
  if (root->last_handed_out == rcb) root->last_handed_out = nullptr;
  platform::os::thread_slot_set(pcb->tls_index, nullptr);
  release_block_if_empty(root, block);
  unlock_process(pcb, LOCK_RCB_POOL);
}

// Only looks: unlike a get, it returns null instead of creating a pool or an RCB.
RCB* query_rcb(PCB* pcb) {
  PoolRoot* root = pool_of(pcb);
  if (root == nullptr) return nullptr;
  if (pcb->single_thread == 1) return root->last_handed_out;
  return bound_rcb(pcb);
}

// Calls `visit` with every run unit the pool has handed out.
template <typename Visit>
void each_run_unit(PCB* pcb, Visit visit) {
  PoolRoot* root = pool_of(pcb);
  if (root == nullptr) return;
  for (PoolBlock* block = root->first; block != nullptr; block = block->next) {
    for (int32_t i = 0; i < block->high_water; ++i) {
      RCB* rcb = &block->entries[i].rcb;
      if (std::memcmp(rcb->eye_catcher, "RCB", 3) == 0) visit(rcb);
    }
  }
}

void end_external_logs(PCB* pcb) {
  if (pcb->vector.QTR1MCLG == nullptr) return;
  each_run_unit(pcb, [pcb](RCB* rcb) {
    if (rcb->external_log != nullptr) pcb->vector.QTR1MCLG(reinterpret_cast<intptr_t>(rcb), 6, 0, 0, 0, 0, 0, 0);
  });
}

void destroy_pool(PCB* pcb) {
  PoolRoot* root = pool_of(pcb);
  if (root == nullptr) return;
  // The blocks, the spare and the root all live in the pool's heap.
  Heap::destroy(root->heap);
  pcb->rcb_pool = nullptr;
}

// True when `rcb` is a handed-out entry of the pool; the address is compared
// against the blocks, never dereferenced first.
bool pool_holds(PCB* pcb, const RCB* rcb) {
  PoolRoot* root = pool_of(pcb);
  if (root == nullptr) return false;
  auto address = reinterpret_cast<uintptr_t>(rcb);
  for (PoolBlock* block = root->first; block != nullptr; block = block->next) {
    auto first = reinterpret_cast<uintptr_t>(&block->entries[0].rcb);
    auto end = reinterpret_cast<uintptr_t>(&block->entries[kEntriesPerBlock]);
    if (address < first || address >= end) continue;
    // An address inside the block must also fall on the start of an RCB. With an entry size of s,
    // the RCB of entry 3 lies exactly 3 * s past first; any other remainder is refused.
    if ((address - first) % sizeof(PoolEntry) != 0) return false;
    size_t index = (address - first) / sizeof(PoolEntry);
    // A free entry holds the index of another entry or -1, never its own, so a matching index
    // marks one that is handed out.
    return static_cast<int32_t>(index) < block->high_water &&
           block->entries[index].index_or_next_free == static_cast<int32_t>(index) &&
           block->entries[index].block == block;
  }
  return false;
}

}  // namespace
}  // namespace runcore

RCB* QTR1GRCB(int32_t code) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  switch (code) {
    case GRCB_GET:
      return get_rcb(pcb);
    case GRCB_FREE:
      free_rcb(pcb);
      return nullptr;
    case GRCB_QUERY:
      return query_rcb(pcb);
    case GRCB_END_EXTERNAL_LOGS:
      end_external_logs(pcb);
      return nullptr;
    case GRCB_DESTROY_POOL:
      destroy_pool(pcb);
      return nullptr;
    default:
      abnormal_end(pcb, 0, 9999);
  }
}

void cobrt_visit_run_units(PCB* pcb, void (*visit)(RCB* rcb, void* context), void* context) {
  using namespace runcore;
  lock_process(pcb, LOCK_RCB_POOL);
  // The callback runs with the pool lock held, so entries cannot be handed out or freed by other
  // threads during the walk.
  each_run_unit(pcb, [&](RCB* rcb) { visit(rcb, context); });
  unlock_process(pcb, LOCK_RCB_POOL);
}

RCB* COB_GETRUNIT(void) {
  using namespace runcore;
  PCB* pcb = attached_pcb();
  if (pcb == nullptr) return nullptr;
  RCB* rcb = bound_rcb(pcb);
  if (rcb == nullptr) return nullptr;
  // The slot is emptied before the bound mark is dropped. In the other order another thread could
  // bind the RCB while this one still held it.
  if (!platform::os::thread_slot_set(pcb->tls_index, nullptr)) return nullptr;
  lock_process(pcb, LOCK_RCB_POOL);
  if (pool_holds(pcb, rcb)) entry_of(rcb)->bound = false;
  unlock_process(pcb, LOCK_RCB_POOL);
  return rcb;
}

int32_t COB_SETRUNIT(RCB* rcb) {
  using namespace runcore;
  PCB* pcb = attached_pcb();
  if (pcb == nullptr) return -99;
  if (rcb == nullptr) return -1;
  // A thread must give up its own run unit before it takes another; otherwise the old one would
  // keep its bound mark with no thread holding it.
  if (bound_rcb(pcb) != nullptr) return -2;
  lock_process(pcb, LOCK_RCB_POOL);
  // Only a run unit of the pool that no thread holds may be bound: anything
  // else would let two threads share one RCB or hand the core a forged one.
  bool acceptable = pool_holds(pcb, rcb) && std::memcmp(rcb->eye_catcher, "RCB", 3) == 0 && !entry_of(rcb)->bound;
  int32_t result = -1;
  if (acceptable) result = bind(pcb, rcb) ? 0 : -99;
  unlock_process(pcb, LOCK_RCB_POOL);
  return result;
}
