// COB_ALLOC_MEMORY and COB_FREE_MEMORY: blocks of the run-time memory (kind
// 0) or of the calling thread's run unit (kind 1), each headed by a tag,
// "ALLC" in use and "FREE" once given back, and its kind. The library keeps
// the set of blocks it handed out and live: an address outside that set is
// refused without reading the bytes before it, so a freed block or a
// program's own item never faults the call.

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "runtime/entries/extfunctions.h"

namespace extfunctions {
namespace {

constexpr int32_t kLargestSize = 2147483639;
constexpr uint32_t kAllocateRequest = 0x8000E000u;  // zero-filled, answer on shortage, released with the heap

struct UserMemoryBlock {
  char tag[4];
  int32_t kind;
  // the caller's bytes follow
};
static_assert(sizeof(UserMemoryBlock) == 8);

class LiveBlocks {
 public:
  void add(void* bytes) {
    std::lock_guard lock(mutex_);
    blocks_.insert(bytes);
  }
  bool contains(void* bytes) {
    std::lock_guard lock(mutex_);
    return blocks_.contains(bytes);
  }
  // False when another caller took the block first.
  bool take(void* bytes) {
    std::lock_guard lock(mutex_);
    return blocks_.erase(bytes) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<void*> blocks_;
};

LiveBlocks& live_blocks() {
  static auto* blocks = new LiveBlocks();  // outlives every caller, also at process end
  return *blocks;
}

int32_t allocate(PCB* pcb, int32_t kind, void** block, uint32_t size) {
  if (kind == 0) return pcb->vector.QTR1MEMO(pcb, kAllocateRequest, block, size) != 0 ? -2 : 0;
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) return -3;
  return pcb->vector.QTR1TMEM(rcb, kAllocateRequest, block, size) != 0 ? -2 : 0;
}

}  // namespace
}  // namespace extfunctions

int32_t COB_ALLOC_MEMORY(void** pointer, int32_t size, int32_t kind) {
  using namespace extfunctions;
  if (size <= 0 || size > kLargestSize || (kind != 0 && kind != 1)) return -1;
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr) return -99;
  void* where = nullptr;
  uint32_t total = static_cast<uint32_t>(size) + sizeof(UserMemoryBlock);
  if (int32_t answer = allocate(pcb, kind, &where, total); answer != 0) return answer;
  auto* block = static_cast<UserMemoryBlock*>(where);
  std::memcpy(block->tag, "ALLC", 4);
  block->kind = kind;
  *pointer = block + 1;
  live_blocks().add(*pointer);
  return 0;
}

int32_t COB_FREE_MEMORY(void* const* pointer) {
  using namespace extfunctions;
  void* bytes = *pointer;
  if (bytes == nullptr || !live_blocks().contains(bytes)) return -1;
  auto* block = static_cast<UserMemoryBlock*>(bytes) - 1;
  if (std::memcmp(block->tag, "ALLC", 4) != 0 || (block->kind != 0 && block->kind != 1)) return -1;
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr) return -99;
  RCB* rcb = nullptr;
  if (block->kind == 1 && (rcb = pcb->vector.QTR1GRCB(GRCB_QUERY)) == nullptr) return -1;
  if (!live_blocks().take(bytes)) return -1;
  std::memcpy(block->tag, "FREE", 4);
  void* where = block;
  int32_t answer = block->kind == 0 ? pcb->vector.QTR1MEMO(pcb, MEM_FREE, &where, 0)
                                    : pcb->vector.QTR1TMEM(rcb, MEM_FREE, &where, 0);
  return answer != 0 ? -99 : 0;
}
