// The wire frame of one packet, in the sender's byte order:
//   0 u32 mode word | 4 u32 request code | 8 u16 version word |
//   10 u8 byte-order code | 11 u8 0 | 12 u32 body length n |
//   16 n body bytes | 16+n the trailer "@@"
// A packet's buffer holds the frame in place: the 16-byte head, the body,
// then 2 bytes for the trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dbgnet {

inline constexpr uint32_t kHeadSize = 16;
inline constexpr uint32_t kTrailerSize = 2;
inline constexpr uint32_t kFrameExtra = kHeadSize + kTrailerSize;
inline constexpr uint32_t kGrowthStep = 4000;
inline constexpr uint32_t kDefaultCapacity = 4000;

inline constexpr size_t kModeAt = 0;
inline constexpr size_t kCodeAt = 4;
inline constexpr size_t kVersionAt = 8;
inline constexpr size_t kByteOrderAt = 10;
inline constexpr size_t kLengthAt = 12;

inline constexpr char kTrailer[2] = {'@', '@'};

// Reverses a value of any width byte for byte (widths 0 and 1 stay).
inline void reverse_bytes(void* value, size_t width) {
  auto* b = static_cast<uint8_t*>(value);
  for (size_t i = 0, j = width; i + 1 < j; ++i, --j) {
    uint8_t t = b[i];
    b[i] = b[j - 1];
    b[j - 1] = t;
  }
}

template <typename T>
T head_field(const uint8_t* head, size_t at) {
  T value;
  std::memcpy(&value, head + at, sizeof value);
  return value;
}

template <typename T>
void set_head_field(uint8_t* head, size_t at, T value) {
  std::memcpy(head + at, &value, sizeof value);
}

// The head of a new packet: this side's words and byte order.
inline void write_own_head(uint8_t* head, uint32_t mode_word, uint16_t version_word, uint8_t byte_order) {
  set_head_field(head, kModeAt, mode_word);
  set_head_field(head, kVersionAt, version_word);
  head[kByteOrderAt] = byte_order;
  head[kByteOrderAt + 1] = 0;
}

// Brings a received head's integers into this side's order; the byte-order
// byte keeps the sender's code.
inline void convert_head(uint8_t* head) {
  reverse_bytes(head + kModeAt, 4);
  reverse_bytes(head + kCodeAt, 4);
  reverse_bytes(head + kVersionAt, 2);
  reverse_bytes(head + kLengthAt, 4);
}

}  // namespace dbgnet
