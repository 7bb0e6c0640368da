/*
 * Wraps the platform's Heap objects as opaque pointers for callers that create a heap, take blocks
 * from it and destroy it. Failures come back as null or false with the call error set.
 * Reallocating and freeing first check that the heap owns the block. An atomic counter, shared by
 * all heaps, follows successful creates and destroys and is read by the probe at the end.
 */
#include "forms/platform/private_heaps.h"

#include <atomic>
#include <cstring>

#include "forms/platform/call_error.h"
#include "forms/platform/error_numbers.h"
#include "platform/os/memory/heap.h"

namespace printplatform {
namespace {

constexpr uint32_t kZeroMemory = 8;
std::atomic<uint32_t> heaps_in_use{0};

platform::os::Heap* as_heap(void* heap) { return static_cast<platform::os::Heap*>(heap); }

}  // namespace

void* private_heap_create(uint32_t, size_t initial, size_t) {
  platform::os::Heap* heap = platform::os::Heap::create(initial, true);
  if (heap == nullptr) {
    set_call_error_from_system();
    return nullptr;
  }
  ++heaps_in_use;
  return heap;
}

bool private_heap_destroy(void* heap) {
  if (heap == nullptr) {
    set_call_error(6);
    return false;
  }
  platform::os::Heap::destroy(as_heap(heap));
  --heaps_in_use;
  return true;
}

void* private_heap_alloc(void* heap, uint32_t flags, size_t size) {
  void* block = as_heap(heap)->allocate(size, (flags & kZeroMemory) != 0);
  if (block == nullptr) set_call_error_from_system();
  return block;
}

// A successful call always moves the block, so old pointers into it become invalid; on failure the
// old block stays allocated and unchanged.
void* private_heap_realloc(void* heap, uint32_t flags, void* block, size_t size) {
  if (!as_heap(heap)->owns(block)) {
    set_call_error(kErrorInvalidParameter);
    return nullptr;
  }
  void* fresh = as_heap(heap)->allocate(size, (flags & kZeroMemory) != 0);
  if (fresh == nullptr) {
    set_call_error_from_system();
    return nullptr;
  }
  const size_t old_size = as_heap(heap)->block_size(block);
  // Copying the smaller size keeps a shrink inside the new block: from 100 bytes to 40, only 40
  // are copied.
  std::memcpy(fresh, block, old_size < size ? old_size : size);
  as_heap(heap)->free(block);
  return fresh;
}

bool private_heap_free(void* heap, uint32_t, void* block) {
  if (!as_heap(heap)->owns(block)) {
    set_call_error(kErrorInvalidParameter);
    return false;
  }
  as_heap(heap)->free(block);
  return true;
}

}  // namespace printplatform

uint32_t ExZqProbeHeapsInUse() { return printplatform::heaps_in_use.load(); }
