// The memory block primitives of the form definition library: zero-filled
// blocks from one process-wide heap of the platform layer, each known by
// its address and by a handle of its own. A handle is a number handed out
// once and never reused, so a stale handle can never free a newer block.
// The registry is guarded by its own mutex: callers on any thread share it.
// It is made at the first call and given back when the library is unloaded
// (or the process ends) with no block outstanding, so that loading and
// unloading the library strands nothing; a block still out keeps the heap
// alive, since its holder may go on using it.
#include <cstdint>
#include <map>
#include <mutex>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/formdefs/memory/global_blocks.h"
#include "platform/os/memory/heap.h"
#include "platform/os/settings/settings.h"

namespace {

struct Registry {
  std::mutex mutex;
  platform::os::Heap* heap = platform::os::Heap::create(1 << 20, true);
  std::map<void*, uintptr_t> handle_of;   // address -> handle
  std::map<uintptr_t, void*> address_of;  // handle -> address
  uintptr_t next_handle = 1;
};

std::mutex instance_mutex;  // constant-initialised: usable in any order
Registry* instance = nullptr;

Registry& registry() {
  std::lock_guard<std::mutex> lock(instance_mutex);
  if (instance == nullptr) instance = new Registry;
  return *instance;
}

// Runs when the library image goes away.
struct RegistryRelease {
  ~RegistryRelease() {
    std::lock_guard<std::mutex> lock(instance_mutex);
    if (instance == nullptr || !instance->handle_of.empty()) return;
    if (instance->heap != nullptr) platform::os::Heap::destroy(instance->heap);
    delete instance;
    instance = nullptr;
  }
} registry_release;

}  // namespace

namespace formdefs {

std::size_t live_global_blocks() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.handle_of.size();
}

}  // namespace formdefs

FORMDEFS_API void* fralloc(uint32_t size, void** handle) {
  Registry& r = registry();
  // Tests name the fault point to make the library run short of memory.
  if (r.heap == nullptr || platform::os::fault_injected("formdefs_alloc")) return nullptr;
  std::lock_guard<std::mutex> lock(r.mutex);
  void* block = r.heap->allocate(size, true);
  if (block == nullptr) return nullptr;
  uintptr_t token = r.next_handle++;
  r.handle_of[block] = token;
  r.address_of[token] = block;
  if (handle != nullptr) *handle = reinterpret_cast<void*>(token);
  return block;
}

FORMDEFS_API int32_t frfree(void* address, void* handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  void* block = nullptr;
  uintptr_t token = 0;
  if (auto found = r.handle_of.find(address); found != r.handle_of.end()) {
    block = address;
    token = found->second;
  } else if (auto named = r.address_of.find(reinterpret_cast<uintptr_t>(handle)); handle != nullptr && named != r.address_of.end()) {
    block = named->second;
    token = named->first;
  } else {
    return -1;
  }
  r.handle_of.erase(block);
  r.address_of.erase(token);
  r.heap->free(block);
  return 0;
}
