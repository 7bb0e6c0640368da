// The primitive items of the kernel server's bodies: 8-byte slots holding a
// 16-bit or 32-bit value, blocks padded to a multiple of 8 bytes, and
// strings (a 32-bit length slot counting the NUL, then the text as a block).
// Values travel in this side's little-endian order; nothing is converted.
//
// A read checks that the item lies within the received body before it
// advances; a failed read or write throws `relay_failure` with the code of
// its kind (or -1 when a write finds no memory), which the request frame
// turns into the error reply.
#pragma once

#include <cstdint>

namespace dbgrelay {

// A request that cannot go on: a relay code (top bit set) or a connection
// result -1 to -5.
struct relay_failure {
  int32_t code;
};

// The codes of the primitive items (low bits, decimal).
enum : uint32_t {
  kWriteSlot16Position = 40008,
  kWriteSlot16Bytes = 40010,
  kReadSlot16Position = 40012,
  kReadSlot16Advance = 40014,
  kWriteSlot32Position = 40016,
  kWriteSlot32Bytes = 40018,
  kReadSlot32Position = 40020,
  kReadSlot32Advance = 40022,
  kWriteBlockPosition = 40032,
  kWriteBlockBytes = 40034,
  kWriteBlockPadding = 40036,
  kReadBlockPosition = 40038,
  kReadBlockAdvance = 40040,
};

inline constexpr uint64_t padded(uint64_t length) { return (length + 7) & ~uint64_t{7}; }

// Reads items of a received body in place.
class wire_reader {
 public:
  wire_reader(uint8_t* body, uint32_t size, uint32_t position) : body_(body), size_(size), position_(position) {}

  uint16_t slot16();
  uint32_t slot32();
  // The address of a block of `length` bytes inside the body.
  uint8_t* block(uint64_t length);
  // The text of a string inside the body; its NUL is its last byte.
  char* string();
  // A presence word: true when non-zero.
  bool present() { return slot32() != 0; }

  uint8_t* body() const { return body_; }
  uint32_t size() const { return size_; }
  uint32_t position() const { return position_; }

 private:
  uint8_t* take(uint64_t length, uint32_t advance_code);

  uint8_t* body_;
  uint32_t size_;
  uint32_t position_;
};

// Appends items to the body of a packet of the network layer.
class wire_writer {
 public:
  explicit wire_writer(uint32_t packet) : packet_(packet) {}

  void slot16(uint16_t value);
  void slot32(uint32_t value);
  void block(const void* bytes, uint64_t length);
  void string(const char* text);
  void presence(const void* pointer) { slot32(pointer != nullptr ? 1 : 0); }

  uint32_t packet() const { return packet_; }

 private:
  void append(const void* bytes, uint64_t length, uint32_t code);
  void pad(uint64_t length, uint32_t code);

  uint32_t packet_;
};

}  // namespace dbgrelay
