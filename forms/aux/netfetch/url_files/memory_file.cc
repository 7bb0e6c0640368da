/*
 * Owns one block and serves bounded reads and seeks from it.
 */
#include "forms/aux/netfetch/url_files/memory_file.h"

#include <algorithm>
#include <cstring>

#include "forms/aux/netfetch/transfer/byte_buffer.h"

namespace netfetch {

MemoryFile::~MemoryFile() { free_area(block_); }

void MemoryFile::attach(unsigned char* block, size_t capacity, size_t length) {
  // The old block goes first, so the block passed in must not be the one already held.
  free_area(block_);
  block_ = block;
  capacity_ = capacity;
  length_ = std::min(length, capacity);
  position_ = 0;
}

size_t MemoryFile::read(void* buffer, size_t count) {
  // Covers a position beyond the end, where the subtraction below would wrap, and a file without a
  // block.
  if (position_ >= length_) return 0;
  size_t done = std::min(count, static_cast<size_t>(length_ - position_));
  std::memcpy(buffer, block_ + position_, done);
  position_ += done;
  return done;
}

std::optional<uint64_t> MemoryFile::seek(int64_t distance, From from) {
  int64_t base = from == From::kBegin ? 0 : from == From::kEnd ? static_cast<int64_t>(length_)
                                                                 : static_cast<int64_t>(position_);
  int64_t target = base + distance;
  if (target < 0) return std::nullopt;
  position_ = static_cast<uint64_t>(target);
  return position_;
}

}  // namespace netfetch
