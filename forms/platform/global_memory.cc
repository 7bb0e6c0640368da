#include "forms/platform/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "forms/platform/call_error.h"
#include "forms/platform/error_numbers.h"

namespace printplatform {
namespace {

constexpr uint32_t kZeroInit = 0x40;

struct GlobalBlock {
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t locks = 0;
};

std::mutex& blocks_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<GlobalBlock*>& live_blocks() {
  static std::set<GlobalBlock*> blocks;
  return blocks;
}

GlobalBlock* known(MemHandle handle) {
  auto* block = static_cast<GlobalBlock*>(handle);
  if (live_blocks().count(block) == 0) {
    set_call_error(kErrorInvalidHandle);
    return nullptr;
  }
  return block;
}

}  // namespace

MemHandle global_alloc(uint32_t flags, uint32_t size) {
  // A block of 0 bytes still has an address, as callers lock every block.
  void* data = (flags & kZeroInit) ? std::calloc(size == 0 ? 1 : size, 1) : std::malloc(size == 0 ? 1 : size);
  auto* block = data == nullptr ? nullptr : new (std::nothrow) GlobalBlock{data, size, 0};
  if (block == nullptr) {
    std::free(data);
    set_call_error(8);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(blocks_mutex());
  live_blocks().insert(block);
  return block;
}

MemHandle global_realloc(MemHandle handle, uint32_t size, uint32_t flags) {
  std::lock_guard<std::mutex> hold(blocks_mutex());
  GlobalBlock* block = known(handle);
  if (block == nullptr) return nullptr;
  void* data = std::realloc(block->data, size == 0 ? 1 : size);
  if (data == nullptr) {
    set_call_error(8);
    return nullptr;
  }
  if ((flags & kZeroInit) && size > block->size) std::memset(static_cast<char*>(data) + block->size, 0, size - block->size);
  block->data = data;
  block->size = size;
  return block;
}

MemHandle global_free(MemHandle handle) {
  std::lock_guard<std::mutex> hold(blocks_mutex());
  GlobalBlock* block = known(handle);
  if (block == nullptr) return handle;
  live_blocks().erase(block);
  std::free(block->data);
  delete block;
  return nullptr;
}

void* global_lock(MemHandle handle) {
  std::lock_guard<std::mutex> hold(blocks_mutex());
  GlobalBlock* block = known(handle);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->data;
}

bool global_unlock(MemHandle handle) {
  std::lock_guard<std::mutex> hold(blocks_mutex());
  GlobalBlock* block = known(handle);
  if (block == nullptr) return false;
  if (block->locks == 0) {
    set_call_error(kErrorNotLocked);
    return false;
  }
  return --block->locks > 0;
}

}  // namespace printplatform

uint32_t ExZqProbeGlobalBlocksInUse() {
  std::lock_guard<std::mutex> hold(printplatform::blocks_mutex());
  return static_cast<uint32_t>(printplatform::live_blocks().size());
}
