#include "forms/aux/netfetch/byte_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/os/large_block.h"

namespace netfetch {

ByteBuffer::~ByteBuffer() { platform::os::large_block_free(data_); }

bool ByteBuffer::reserve(size_t capacity) {
  if (capacity <= capacity_) return true;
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
  platform::os::large_block_free(data_);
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
