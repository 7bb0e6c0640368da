#include "forms/aux/netfetch/transfer/byte_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/os/memory/large_block.h"

namespace netfetch {

namespace {

// The largest data area freed last, kept for the next transfer that grows
// past a megabyte: its pages are already the process's, so filling it again
// costs no page faults and no zeroing by the kernel (for a large body about
// as much as receiving it), and freeing it costs no unmapping. Its pages are
// given up lazily (MADV_FREE): the kernel takes them back when memory runs
// short, and until then they serve again as they are.
std::atomic<void*> spare{nullptr};

// Blocks this long are mappings (platform/os/memory/large_block.h), worth keeping.
constexpr size_t kSpareFrom = size_t{1} << 20;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// The whole huge pages inside the block are the kernel's to take back (a
// range cutting a huge page would split it).
void give_up_lazily(void* block) {
  auto start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  auto end = (reinterpret_cast<uintptr_t>(block) + platform::os::large_block_size(block)) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_FREE);
}

}  // namespace

void free_area(void* block) {
  if (block == nullptr) return;
  if (platform::os::large_block_size(block) < kSpareFrom) {
    platform::os::large_block_free(block);
    return;
  }
  give_up_lazily(block);
  void* previous = spare.exchange(block, std::memory_order_acq_rel);
  // Of two, the larger is kept.
  if (previous != nullptr && platform::os::large_block_size(previous) > platform::os::large_block_size(block)) {
    previous = spare.exchange(previous, std::memory_order_acq_rel);
  }
  platform::os::large_block_free(previous);
}

ByteBuffer::~ByteBuffer() { free_area(data_); }

bool ByteBuffer::reserve(size_t capacity) {
  if (capacity <= capacity_) return true;
  if (capacity >= kSpareFrom && capacity_ < kSpareFrom) {
    if (auto* kept = static_cast<unsigned char*>(spare.exchange(nullptr, std::memory_order_acq_rel))) {
      size_t kept_size = platform::os::large_block_size(kept);
      if (size_ > 0) std::memcpy(kept, data_, size_);
      platform::os::large_block_free(data_);
      data_ = kept;
      capacity_ = kept_size;
      if (capacity <= capacity_) return true;
    }
  }
  auto* grown = static_cast<unsigned char*>(platform::os::large_block_resize(data_, capacity));
  if (grown == nullptr) return false;
  data_ = grown;
  capacity_ = capacity;
  return true;
}

bool ByteBuffer::append(const void* bytes, size_t count) {
  if (count == 0) return true;
  if (count > capacity_ - size_) {
    if (count > SIZE_MAX / 2 - size_) return false;
    size_t wanted = std::max(size_ + count, std::max<size_t>(capacity_ * 2, 32768));
    if (!reserve(wanted) && !reserve(size_ + count)) return false;
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
  return true;
}

void ByteBuffer::clear() {
  free_area(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

unsigned char* ByteBuffer::release() {
  // A data area of zero bytes is still a block, as callers tell an empty
  // resource from none by the pointer.
  void* block = size_ == capacity_ && data_ != nullptr ? data_ : platform::os::large_block_resize(data_, size_);
  // Shrinking cannot fail in practice; should it, the larger block serves.
  if (block == nullptr) block = data_;
  if (block == nullptr) return nullptr;
  data_ = nullptr;
  size_ = capacity_ = 0;
  return static_cast<unsigned char*>(block);
}

bool BodySink::expect(uint64_t length) {
  announced_ = length;
  if (size_only_ || length == 0) return true;
  if (!buffer_.reserve(static_cast<size_t>(std::min<uint64_t>(length, kLargestReserveAhead)))) {
    out_of_memory_ = true;
    asked_ = length;
    return false;
  }
  return true;
}

bool BodySink::take(const void* bytes, size_t count) {
  if (announced_ != 0 && total_ + count > announced_) {
    exceeded_ = true;
    return false;
  }
  total_ += count;
  if (size_only_) return true;
  if (!buffer_.append(bytes, count)) {
    out_of_memory_ = true;
    asked_ = total_;
    return false;
  }
  return true;
}

void BodySink::restart() {
  total_ = 0;
  announced_ = 0;
  asked_ = 0;
  out_of_memory_ = false;
  exceeded_ = false;
  buffer_.clear();
}

}  // namespace netfetch
