// Run-time memory: one private heap for the process (QTR1MEMO, blocks marked
// "MEMO") and one per run unit (QTR1TMEM, "TMEM"). Every block carries a
// header chaining it into its heap's list, so that a heap can be released at
// once, walked for damage and checked at program entry and exit.

#include <cstdio>
#include <cstring>

#include "platform/os/memory/heap.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::os::Heap;

constexpr uint8_t kReleasedByReleaseAll = 70;  // "F"
constexpr uint8_t kKeptUntilDestroyed = 78;    // "N"
constexpr uint8_t kRootDamaged = 0x80;

using MemoryBlock = MEMORY_BLOCK_HEADER;
static_assert(sizeof(MemoryBlock) % 16 == 0, "storage after the header stays aligned");

struct MemoryRoot {
  MemoryBlock* first;
  Heap* heap;
  uint8_t status;
};

// What differs between the process heap and a run unit's heap.
struct HeapKind {
  const char* mark;
  size_t initial_size;
  int32_t check_kind;     // heap kind of QTR1MMCK
};

constexpr HeapKind kProcessHeap{"MEMO", 0x20000, MMCK_PROCESS_HEAP};
constexpr HeapKind kRunUnitHeap{"TMEM", 0x10000, MMCK_RUN_UNIT_HEAP};

// One request on one heap: the owner is the PCB or the RCB, `root` the
// owner's root field.
struct HeapRequest {
  const HeapKind& kind;
  PCB* pcb;
  void* owner;
  void** root_field;
  MemoryRoot* root() const { return static_cast<MemoryRoot*>(*root_field); }
};

size_t rounded_block_size(uint32_t size) { return ((static_cast<size_t>(size) + 7) & ~size_t{7}) + sizeof(MemoryBlock); }

// A block is sound when the heap handed it out and its mark is intact;
// an address the heap does not know is never read.
bool block_sound(const HeapRequest& request, const void* block) {
  return request.root()->heap->owns(block) &&
         std::memcmp(static_cast<const MemoryBlock*>(block)->mark, request.kind.mark, 4) == 0;
}

MemoryRoot* create_root(const HeapRequest& request) {
  Heap* heap = Heap::create(request.kind.initial_size, false);
  if (heap == nullptr) out_of_memory(request.pcb);
  auto* root = static_cast<MemoryRoot*>(heap->allocate(sizeof(MemoryRoot), true));
  if (root == nullptr) {
    uint32_t error = platform::os::last_error();
    Heap::destroy(heap);
    platform::os::set_last_error(error);
    out_of_memory(request.pcb);
  }
  root->heap = heap;
  *request.root_field = root;
  return root;
}

// Walks every block; the first damaged one marks the heap damaged and is
// reported (which ends the run when the memory check is on).
void walk(const HeapRequest& request, int32_t event) {
  MemoryRoot* root = request.root();
  const void* neighbour = root;
  for (MemoryBlock* block = root->first; block != nullptr; block = block->next) {
    if (!block_sound(request, block)) {
      root->status |= kRootDamaged;
      request.pcb->vector.QTR1MMCK(request.owner, request.kind.check_kind, event, block, neighbour);
      return;
    }
    neighbour = block;
  }
}

int32_t allocate(const HeapRequest& request, uint32_t flags, void** where, uint32_t size) {
  MemoryRoot* root = request.root();
  size_t total = rounded_block_size(size);
  auto* block = static_cast<MemoryBlock*>(root->heap->allocate(total, (flags & MEM_ZERO_FILL) != 0));
  if (block == nullptr) {
    if ((flags & MEM_NULL_ON_EXHAUSTION) == 0) out_of_memory(request.pcb);
    *where = nullptr;
    return -1;
  }
  std::memset(block, 0, sizeof *block);
  std::memcpy(block->mark, request.kind.mark, 4);
  block->total_size = static_cast<uint32_t>(total);
  block->kind = (flags & MEM_RELEASED_BY_RELEASE_ALL) ? kReleasedByReleaseAll : kKeptUntilDestroyed;
  block->next = root->first;
  block->previous = root;
  if (root->first != nullptr) root->first->previous = block;
  root->first = block;
  *where = block + 1;
  return 0;
}

[[noreturn]] void report_broken_block(const HeapRequest& request, const void* broken) {
  request.root()->status |= kRootDamaged;
  char insert[40];
  std::snprintf(insert, sizeof insert, "BRKADR=0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(broken)));
  issue_message(request.pcb, 10, {insert});
  abnormal_end(request.pcb, 0, 10);
}

// Checks the block and its two neighbours before it is unlinked, then gives
// it back to the heap with its mark spoiled so that a second free is caught.
void free_block(const HeapRequest& request, MemoryBlock* block) {
  MemoryRoot* root = request.root();
  if (!block_sound(request, block)) report_broken_block(request, block);
  if (block->next != nullptr && !block_sound(request, block->next)) report_broken_block(request, block->next);
  if (block->previous != root && !block_sound(request, block->previous)) report_broken_block(request, block->previous);
  block->mark[0] = 'F';
  if (block->previous == root) root->first = block->next;
  else static_cast<MemoryBlock*>(block->previous)->next = block->next;
  if (block->next != nullptr) block->next->previous = block->previous;
  root->heap->free(block);
}

void destroy_heap(const HeapRequest& request) {
  MemoryRoot* root = request.root();
  Heap* heap = root->heap;
  heap->free(root);
  Heap::destroy(heap);
  *request.root_field = nullptr;
}

void release_all(const HeapRequest& request) {
  MemoryRoot* root = request.root();
  if (root->status & kRootDamaged) {
    destroy_heap(request);
    return;
  }
  for (MemoryBlock* block = root->first; block != nullptr;) {
    MemoryBlock* next = block->next;
    if (block->kind == kReleasedByReleaseAll) free_block(request, block);
    block = next;
  }
  if (root->first == nullptr) destroy_heap(request);
}

// Only the requests the services define; any other bit pattern is a fault
// of the caller and must never release a heap.
bool known_request(uint32_t code) {
  constexpr uint32_t kAllocationFlags = MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION | MEM_RELEASED_BY_RELEASE_ALL;
  return (code & ~kAllocationFlags) == MEM_ALLOCATE || code == MEM_CHECK || code == (MEM_CHECK | MEM_CHECK_AT_EXIT) ||
         code == MEM_FREE || code == MEM_RELEASE_ALL;
}

int32_t serve(const HeapRequest& request, uint32_t code, void** where, uint32_t size) {
  PCB* pcb = request.pcb;
  if (!known_request(code)) abnormal_end(pcb, 0, 9999);
  bool allocation = (code & 0xFF000000u) == MEM_ALLOCATE;
  bool check = (code & 0xFF000000u) == MEM_CHECK;
  bool free = code == MEM_FREE;
  if (request.root() == nullptr) {
    create_root(request);
  } else if (pcb->memory_check_mode != 0 && (request.root()->status & kRootDamaged) == 0 && !check) {
    walk(request, allocation ? MMCK_ALLOC : free ? MMCK_FREE : MMCK_TERMINATE);
  }
  if (allocation) return allocate(request, code, where, size);
  if (check) {
    int32_t event = (code & MEM_CHECK_AT_EXIT) ? MMCK_END : MMCK_START;
    if ((request.root()->status & kRootDamaged) == 0) walk(request, event);
    if (request.kind.check_kind == MMCK_PROCESS_HEAP && pcb->memory_check_mode == 2) {
      pcb->vector.QTR1MMCK(pcb, MMCK_PROCESS_HEAP, event, nullptr, nullptr);
    }
    return 0;
  }
  if (free) {
    if (where == nullptr || *where == nullptr) return 0;
    auto* block = static_cast<MemoryBlock*>(*where) - 1;
    if ((request.root()->status & kRootDamaged) == 0) {
      free_block(request, block);
    }
    // A damaged heap keeps its blocks until the heap itself goes. Either
    // way the caller's word no longer names a block it owns.
    *where = nullptr;
    return 0;
  }
  release_all(request);
  return 0;
}

}  // namespace

bool heap_contains(const void* root, const void* address, size_t length) {
  auto* memory_root = static_cast<const MemoryRoot*>(root);
  return memory_root != nullptr && memory_root->heap->contains(address, length);
}

}  // namespace runcore

int32_t QTR1MEMO(PCB* pcb, uint32_t request, void** where, uint32_t size) {
  using namespace runcore;
  lock_process(pcb, LOCK_PROCESS_HEAP);
  int32_t result = serve({kProcessHeap, pcb, pcb, &pcb->process_heap}, request, where, size);
  unlock_process(pcb, LOCK_PROCESS_HEAP);
  return result;
}

int32_t QTR1TMEM(RCB* rcb, uint32_t request, void** where, uint32_t size) {
  using namespace runcore;
  return serve({kRunUnitHeap, rcb->pcb, rcb, &rcb->heap}, request, where, size);
}
