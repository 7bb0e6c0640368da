/*
 * Hands out malloc blocks, each behind a header that links it into its heap's doubly linked list,
 * so that destroying the heap frees whatever is still linked. Callers get the address just past
 * the header, and free and block_size step back over it. List, count and address map change
 * together under the guard; owns and contains answer from the map alone.
 */
#include "platform/os/memory/heap.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {

// Every block carries a header that links it into its heap, so that the heap
// can release what its users forgot.
struct alignas(std::max_align_t) Heap::BlockHeader {
  BlockHeader* next;
  BlockHeader* previous;
  std::size_t size;
};

Heap* Heap::create(std::size_t /*initial_size*/, bool serialized) {
  if (fault_injected("heap_create")) {
    set_last_error(ENOMEM);
    return nullptr;
  }
  auto* heap = new (std::nothrow) Heap(serialized);
  if (heap == nullptr) set_last_error(ENOMEM);
  return heap;
}

void Heap::destroy(Heap* heap) { delete heap; }

Heap::~Heap() {
  for (BlockHeader* block = first_; block != nullptr;) {
    // Read before the block is freed, since the link lives inside it.
    BlockHeader* next = block->next;
    std::free(block);
    block = next;
  }
}

// Without serialization the lock is empty: callers hold it the same way, but no mutex is taken.
std::unique_lock<std::mutex> Heap::guard() {
  return serialized_ ? std::unique_lock<std::mutex>(mutex_) : std::unique_lock<std::mutex>();
}

void* Heap::allocate(std::size_t size, bool zeroed) {
  if (fault_injected("heap_allocate")) {
    set_last_error(ENOMEM);
    return nullptr;
  }
  auto* block = static_cast<BlockHeader*>(
      zeroed ? std::calloc(1, sizeof(BlockHeader) + size) : std::malloc(sizeof(BlockHeader) + size));
  if (block == nullptr) {
    set_last_error(ENOMEM);
    return nullptr;
  }
  block->size = size;
  block->previous = nullptr;
  auto lock = guard();
  block->next = first_;
  if (first_ != nullptr) first_->previous = block;
  first_ = block;
  ++count_;
  live_.emplace(reinterpret_cast<const char*>(block + 1), size);
  return block + 1;
}

void Heap::free(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<BlockHeader*>(pointer) - 1;
  {
    auto lock = guard();
    // A block without a predecessor is the list's first, so the head moves on instead.
    if (block->previous != nullptr) block->previous->next = block->next;
    else first_ = block->next;
    if (block->next != nullptr) block->next->previous = block->previous;
    --count_;
    live_.erase(static_cast<const char*>(pointer));
  }
  std::free(block);
}

std::size_t Heap::block_size(const void* pointer) const {
  return (static_cast<const BlockHeader*>(pointer) - 1)->size;
}

std::size_t Heap::blocks_in_use() const { return count_; }

bool Heap::owns(const void* block) {
  auto lock = guard();
  return live_.count(static_cast<const char*>(block)) != 0;
}

bool Heap::contains(const void* address, std::size_t length) {
  auto lock = guard();
  auto* at = static_cast<const char*>(address);
  // The only candidate is the last block starting at or before the address. With 100 bytes at
  // 1000, address 1040 steps back to that block; 60 bytes from there fit, 61 do not.
  auto after = live_.upper_bound(at);
  if (after == live_.begin()) return false;
  auto block = std::prev(after);
  return at + length <= block->first + block->second;
}

}  // namespace platform::os
