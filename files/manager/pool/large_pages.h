// Memory the file manager maps itself in large pages, for what a large pool
// reads at random: the pool's descriptors, hash chains and blocks, and the
// decoded views kept beside the blocks. A READ by key of a file the pool
// holds meets some fifteen cache lines on as many pages (a leaf's chain,
// descriptor, view and its arrays, then the same for the data block); with
// small pages nearly each of them is also a miss of the address translation
// buffer and a page walk, and with large pages the whole pool's
// translations fit the buffer. Large pages are only advised: where the
// system gives none, the memory is ordinary memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace filekeeper {

// An anonymous mapping of at least `bytes` bytes, advised for large pages
// (platform::os::large_block_allocate), zero-filled; null when refused.
void* map_large_pages(size_t bytes);
void unmap_large_pages(void* memory);

// Small objects and arrays of the views from regions in large pages, by size
// classes with free lists (memory given back is kept for the next
// allocation of its class); above 64 KiB a block of its own, in a mapping
// of its own from a megabyte on. Builds with the address sanitizer (which
// checks only its own heap) use operator new. Thread-safe.
void* view_memory_allocate(size_t bytes);
void view_memory_free(void* memory, size_t bytes) noexcept;

// A standard allocator over view_memory_allocate, for the arrays of views.
// Elements a container adds without a value (resize) are default-initialised:
// left as they are for plain numbers and bytes. A view's decoder sizes its
// arrays for the most entries a block can hold and writes each one it finds,
// so zeroing them first would be wasted.
template <typename T>
struct ViewAllocator {
  using value_type = T;
  ViewAllocator() noexcept = default;
  template <typename U>
  ViewAllocator(const ViewAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(view_memory_allocate(count * sizeof(T)));
  }
  void deallocate(T* memory, size_t count) noexcept { view_memory_free(memory, count * sizeof(T)); }
  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const ViewAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace filekeeper
