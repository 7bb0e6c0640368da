// Private heaps: a region of allocations that can be released as a whole.
// A heap made without serialization must only be used under the caller's own
// lock, as the run-time's pools do.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>

namespace platform::os {

class Heap {
 public:
  // A new heap, or null when the system refuses (last_error() set). The
  // initial size is a hint for the first reservation.
  static Heap* create(std::size_t initial_size, bool serialized);
  // Frees every block still allocated from the heap and the heap itself.
  static void destroy(Heap* heap);

  // Null on exhaustion (last_error() set).
  void* allocate(std::size_t size, bool zeroed);
  // Blocks must come from this heap; null is ignored.
  void free(void* block);
  std::size_t block_size(const void* block) const;
  std::size_t blocks_in_use() const;
  // Whether `block` is a block this heap handed out and has not taken back.
  bool owns(const void* block);
  // Whether `length` bytes from `address` lie inside one such block.
  bool contains(const void* address, std::size_t length);

 private:
  struct BlockHeader;
  explicit Heap(bool serialized) : serialized_(serialized) {}
  ~Heap();
  std::unique_lock<std::mutex> guard();

  bool serialized_;
  std::mutex mutex_;
  BlockHeader* first_ = nullptr;
  std::size_t count_ = 0;
  // Live blocks by address, with their sizes: damage checks ask about
  // addresses that may not be blocks at all, and must not read them.
  std::map<const char*, std::size_t> live_;
};

}  // namespace platform::os
