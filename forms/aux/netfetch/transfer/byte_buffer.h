// The bytes of a transfer as they arrive: a large block
// (platform/os/memory/large_block.h) that grows geometrically, so a body of n bytes
// costs O(n) copying however it is chunked (once a mapping, the block moves
// its pages to grow and copies nothing), and that is handed over as a data
// area of exactly its length. Data areas are freed with free_area.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netfetch {

// The most a transfer reserves on a server's word (an announced length)
// before the bytes arrive; beyond it the block grows with what is received.
inline constexpr size_t kLargestReserveAhead = size_t{64} << 20;

// Frees a data area or a memory file's block (a large block). The largest
// of a megabyte or more freed last is kept instead, its pages given up
// lazily, and the next ByteBuffer that grows past a megabyte takes it: a
// program fetching large resources one after another fills memory it
// already has instead of fresh pages the kernel must clear.
void free_area(void* block);

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  // False when the block cannot be allocated (what is held stays).
  bool reserve(size_t capacity);
  bool append(const void* bytes, size_t count);
  void clear();  // frees the block

  size_t size() const { return size_; }
  const unsigned char* data() const { return data_; }

  // The block, cut to its length (a block of zero bytes when empty), for the
  // caller to free with large_block_free; null when that block cannot be
  // allocated. The buffer is empty afterwards.
  unsigned char* release();

 private:
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Where a transfer's body goes: counted, and kept unless only the size is
// wanted. With an announced length it refuses bytes beyond it.
class BodySink {
 public:
  explicit BodySink(bool size_only) : size_only_(size_only) {}

  // The length the server announced: reserves up to kLargestReserveAhead.
  // False when that cannot be allocated.
  bool expect(uint64_t length);
  // False stops the transfer: memory ran out or the body is longer than
  // announced (see out_of_memory() and exceeded()).
  bool take(const void* bytes, size_t count);
  // Forgets the bytes of a transfer that starts again.
  void restart();

  bool size_only() const { return size_only_; }
  uint64_t total() const { return total_; }
  bool out_of_memory() const { return out_of_memory_; }
  bool exceeded() const { return exceeded_; }
  uint64_t announced() const { return announced_; }
  // The block size asked for when memory ran out.
  uint64_t asked() const { return asked_; }
  ByteBuffer& buffer() { return buffer_; }

 private:
  bool size_only_;
  uint64_t total_ = 0;
  uint64_t announced_ = 0;  // 0: none
  uint64_t asked_ = 0;
  bool out_of_memory_ = false;
  bool exceeded_ = false;
  ByteBuffer buffer_;
};

}  // namespace netfetch
