#include "files/manager/pool/large_pages.h"

#include <array>
#include <cstring>
#include <mutex>

#include "platform/os/memory/address_sanitizer.h"
#include "platform/os/memory/large_block.h"

namespace filekeeper {

void* map_large_pages(size_t bytes) {
  void* memory = platform::os::large_block_allocate(bytes);
  if (memory != nullptr) std::memset(memory, 0, bytes);
  return memory;
}

void unmap_large_pages(void* memory) { platform::os::large_block_free(memory); }

namespace {

#if defined(COBRT_ADDRESS_SANITIZER)
constexpr bool kOwnRegions = false;
#else
constexpr bool kOwnRegions = true;
#endif

// Size classes: multiples of 16 up to 64 bytes, then four steps to each
// doubling (80, 96, 112, 128, 160, ...) up to 64 KiB. Every class is a
// multiple of 16, so every block is aligned as operator new aligns.
constexpr size_t kLargestClass = size_t{64} << 10;
constexpr uint32_t kClasses = 4 + 4 * 10;
constexpr size_t kRegionBytes = size_t{32} << 20;

uint32_t class_of(size_t bytes, size_t& rounded) {
  if (bytes <= 64) {
    rounded = bytes <= 16 ? 16 : (bytes + 15) & ~size_t{15};
    return static_cast<uint32_t>(rounded / 16 - 1);
  }
  uint32_t log = 63 - static_cast<uint32_t>(__builtin_clzll(bytes - 1));  // 2^log < bytes <= 2^(log + 1)
  size_t step = size_t{1} << (log - 2);
  rounded = (bytes + step - 1) & ~(step - 1);
  return 4 + (log - 6) * 4 + static_cast<uint32_t>(rounded / step - 5);
}

struct FreeBlock {
  FreeBlock* next;
};

struct ViewMemory {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  uint8_t* next = nullptr;  // the current region's unused rest
  uint8_t* end = nullptr;
};

// Never destroyed: views are let go of when the library ends, after the
// destructors of static objects at a normal exit.
ViewMemory& view_memory() {
  static auto* memory = new ViewMemory;
  return *memory;
}

}  // namespace

void* view_memory_allocate(size_t bytes) {
  if (!kOwnRegions) return ::operator new(bytes);
  if (bytes > kLargestClass) {
    // A mapping of its own from a megabyte on (platform::os::large_block).
    void* block = platform::os::large_block_allocate(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  size_t rounded = 0;
  uint32_t size_class = class_of(bytes, rounded);
  ViewMemory& memory = view_memory();
  std::lock_guard<std::mutex> hold(memory.mutex);
  if (FreeBlock* block = memory.free[size_class]) {
    memory.free[size_class] = block->next;
    return block;
  }
  if (static_cast<size_t>(memory.end - memory.next) < rounded) {
    // The rest of the region (less than one block of this class) stays unused.
    auto* region = static_cast<uint8_t*>(platform::os::large_block_allocate(kRegionBytes));
    if (region == nullptr) throw std::bad_alloc();
    memory.next = region;
    memory.end = region + kRegionBytes;
  }
  void* block = memory.next;
  memory.next += rounded;
  return block;
}

void view_memory_free(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!kOwnRegions) {
    ::operator delete(block);
    return;
  }
  if (bytes > kLargestClass) {
    platform::os::large_block_free(block);
    return;
  }
  size_t rounded = 0;
  uint32_t size_class = class_of(bytes, rounded);
  ViewMemory& memory = view_memory();
  std::lock_guard<std::mutex> hold(memory.mutex);
  auto* free_block = static_cast<FreeBlock*>(block);
  free_block->next = memory.free[size_class];
  memory.free[size_class] = free_block;
}

}  // namespace filekeeper
