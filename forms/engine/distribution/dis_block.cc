// Allocation and the live set of distribution control blocks.
#include "forms/engine/distribution/dis_block.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace distribution {
namespace {

// The one mutex guards both the set and the busy mark of the blocks in it, so neither may be
// touched without holding it.
struct LiveBlocks {
  std::mutex lock;
  std::unordered_set<const ZQDisCtl*> blocks;
};

LiveBlocks& live() {
  static LiveBlocks blocks;
  return blocks;
}

// Leaves data_work and data_failure pointing at the freed memory, so the caller has to repoint
// them or drop the block. A null grown means the block still uses its first buffers.
void release_grown(ZQDisCtl* block) {
  if (block->grown == nullptr) return;
  ExZqMemUnlock(block->grown);
  ExZqMemFree(block->grown);
  block->grown = nullptr;
}

}  // namespace

ZQDisCtl* allocate_block(uint16_t count, uint32_t* error) {
  void* head = nullptr;
  void* table = nullptr;
  void* work = nullptr;
  void* failure = nullptr;
  // One request yields all four areas under a single handle, which is why free_block needs one
  // release for them. A count of 0 still asks for one table entry.
  ZqSpgetList list[] = {{&head, sizeof(ZQDisCtl)},
                        {&table, static_cast<uint32_t>(sizeof(Destination) * (count == 0 ? 1 : count))},
                        {&work, kDataBuffer},
                        {&failure, kDataBuffer},
                        {nullptr, printplatform::kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, error);
  if (handle == nullptr) return nullptr;
  // Value-initialising sets grown to null and busy to false, which the later calls rely on; it has
  // to come before any field is filled.
  auto* block = new (head) ZQDisCtl{};
  std::memcpy(block->eye_catcher, kDisEyeCatcher, sizeof kDisEyeCatcher);
  block->allocation = handle;
  block->count = count;
  block->data_work = static_cast<uint8_t*>(work);
  block->data_failure = static_cast<uint8_t*>(failure);
  block->destinations = static_cast<Destination*>(table);
  block->buffer_size = kDataBuffer + 1;  // the rounded buffers hold 65,536 bytes
  LiveBlocks& l = live();
  std::lock_guard<std::mutex> hold(l.lock);
  l.blocks.insert(block);
  return block;
}

void free_block(ZQDisCtl* block) {
  {
    // Unregistering comes first, so a lookup from another thread is refused before the eye-catcher
    // and memory go away. The scope ends the lock before the frees.
    LiveBlocks& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    l.blocks.erase(block);
  }
  release_grown(block);
  std::memset(block->eye_catcher, 0, sizeof block->eye_catcher);
  // The block itself lies in this allocation, so nothing may read it afterwards.
  ExZqMemSpdel(block->allocation);
}

HandleCheck enter_block(intptr_t handle, ZQDisCtl** block) {
  *block = nullptr;
  if (handle == 0 || handle == -1) return HandleCheck::kNullHandle;
  auto* candidate = reinterpret_cast<ZQDisCtl*>(handle);
  LiveBlocks& l = live();
  std::lock_guard<std::mutex> hold(l.lock);
  // The set is asked first, and the short circuit keeps the eye-catcher from being read at an
  // address that is not registered.
  if (l.blocks.count(candidate) == 0 ||
      std::memcmp(candidate->eye_catcher, kDisEyeCatcher, sizeof kDisEyeCatcher) != 0)
    return HandleCheck::kNotBlock;
  if (candidate->busy) return HandleCheck::kBusy;
  // Testing and setting the mark under one lock means that two threads cannot both enter the
  // block.
  candidate->busy = true;
  *block = candidate;
  return HandleCheck::kBlock;
}

void leave_block(ZQDisCtl* block) {
  LiveBlocks& l = live();
  std::lock_guard<std::mutex> hold(l.lock);
  block->busy = false;
}

bool is_live_block(intptr_t handle) {
  LiveBlocks& l = live();
  std::lock_guard<std::mutex> hold(l.lock);
  return l.blocks.count(reinterpret_cast<const ZQDisCtl*>(handle)) != 0;
}

// The old contents are not carried over, so callers fill the buffers after this call. A length of
// 70,000 allocates 140,000 bytes, with data_work at offset 0 and data_failure at 70,000.
bool ensure_buffers(ZQDisCtl* block, uint32_t length) {
  if (length <= block->buffer_size) return true;
  uint32_t error = 0;
  MemHandle grown = ExZqMemAlloc(length * 2, &error);
  if (grown == nullptr) return false;
  auto* bytes = static_cast<uint8_t*>(ExZqMemLock(grown, &error));
  if (bytes == nullptr) {
    ExZqMemFree(grown);
    return false;
  }
  // The old memory is given up once the new is locked, so a failed growth leaves the block with
  // its former buffers and size.
  release_grown(block);
  block->grown = grown;
  block->data_work = bytes;
  block->data_failure = bytes + length;
  block->buffer_size = length;
  return true;
}

uint32_t record_length(forms::ZelpCtlRec& control) {
  uint32_t length = 0;
  std::memcpy(&length, forms::control_field(control, 92), sizeof length);
  return length;
}

void set_destination_index(forms::ZelpOpenBlk& open, int32_t index) {
  std::memcpy(forms::open_field(open, 36), &index, sizeof index);
}

int32_t destination_index(forms::ZelpOpenBlk& open) {
  int32_t index = 0;
  std::memcpy(&index, forms::open_field(open, 36), sizeof index);
  return index;
}

}  // namespace distribution
