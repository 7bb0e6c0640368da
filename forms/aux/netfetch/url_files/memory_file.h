// A file in memory: a large block (platform/os/memory/large_block.h), a length and
// a position. Reads stop at the length; the position may lie beyond the
// length but not before 0. Nothing writes to it: the URL entries offer no
// write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace netfetch {

class MemoryFile {
 public:
  MemoryFile() = default;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // Takes the block (a large block) of `capacity` bytes, of which the first
  // `length` belong to the file.
  void attach(unsigned char* block, size_t capacity, size_t length);

  size_t read(void* buffer, size_t count);
  enum class From { kBegin, kCurrent, kEnd };
  // The new position; nothing (position unchanged) before the beginning.
  std::optional<uint64_t> seek(int64_t distance, From from);

  size_t length() const { return length_; }
  uint64_t position() const { return position_; }

 private:
  unsigned char* block_ = nullptr;
  size_t capacity_ = 0;
  size_t length_ = 0;
  uint64_t position_ = 0;
};

}  // namespace netfetch
