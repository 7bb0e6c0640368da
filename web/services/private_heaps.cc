#include "web/services/private_heaps.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/os/errors/system_error.h"
#include "platform/os/memory/heap.h"
#include "web/services/messages.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<const platform::os::Heap*>& registry() {
  static std::set<const platform::os::Heap*> heaps;
  return heaps;
}

std::atomic<uint64_t>& generation() {
  static std::atomic<uint64_t> count{0};
  return count;
}

}  // namespace

platform::os::Heap* create_private_heap(std::size_t initial_size) {
  platform::os::Heap* heap = platform::os::Heap::create(initial_size, false);
  if (heap == nullptr) return nullptr;
  std::lock_guard lock(registry_mutex());
  registry().insert(heap);
  return heap;
}

void destroy_private_heap(platform::os::Heap* heap) {
  if (heap == nullptr) return;
  {
    std::lock_guard lock(registry_mutex());
    registry().erase(heap);
  }
  generation().fetch_add(1, std::memory_order_release);
  platform::os::Heap::destroy(heap);
}

bool is_library_block(platform::os::Heap* heap, const void* block, std::size_t size) {
  {
    std::lock_guard lock(registry_mutex());
    if (registry().count(heap) == 0) return false;
  }
  return heap->contains(block, size) && heap->owns(block);
}

void free_library_block(platform::os::Heap* heap, void* block) {
  if (block == nullptr) return;
  generation().fetch_add(1, std::memory_order_release);
  heap->free(block);
}

uint64_t library_blocks_generation() { return generation().load(std::memory_order_acquire); }

void* WBSUB_ALLOC_QUIET(platform::os::Heap** heap, std::size_t size) {
  *heap = create_private_heap(size);
  if (*heap == nullptr) return nullptr;
  void* block = (*heap)->allocate(size, true);
  if (block == nullptr) {
    destroy_private_heap(*heap);
    *heap = nullptr;
  }
  return block;
}

void* WBSUB_ALLOC_PRIVATE(WBSUB_WORK_AREA* work, platform::os::Heap** heap, std::size_t size) {
  char line[64];
  *heap = create_private_heap(size);
  if (*heap == nullptr) {
    std::snprintf(line, sizeof line, "HeapCreate : %u", platform::os::last_error());
    WBSUB_TRACE(work, line, 99);
    if (work->WBSUB_ERR_DISPLAY != 0) {
      display_line(work, "Out of Memory for Work Area");
      display_line(work, line);
    }
    report_code(work, WBSUB_OUT_OF_MEMORY);
    return nullptr;
  }
  void* block = (*heap)->allocate(size, true);
  if (block == nullptr) {
    std::snprintf(line, sizeof line, "COB_HeapAlloc : %u", platform::os::last_error());
    destroy_private_heap(*heap);
    *heap = nullptr;
    WBSUB_TRACE(work, line, 99);
    report_code(work, WBSUB_OUT_OF_MEMORY);
  }
  return block;
}

}  // namespace websub
