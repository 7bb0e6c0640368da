// Reading and writing numbers at byte positions of a block or message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace filekeeper {

inline uint16_t get_be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t get_be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void put_be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void put_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline uint32_t get_le32(const uint8_t* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}
inline void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put_le64(uint8_t* p, uint64_t v) {
  put_le32(p, static_cast<uint32_t>(v));
  put_le32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline uint64_t get_le64(const uint8_t* p) { return uint64_t{get_le32(p + 4)} << 32 | get_le32(p); }
// Copies a few bytes (a key or part of one) without a library call for the
// short lengths of most keys.
inline void copy_short(uint8_t* to, const uint8_t* from, size_t length) {
  if (length > 16) {
    std::memcpy(to, from, length);
  } else if (length >= 8) {  // two overlapping words
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + length - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + length - 8, &tail, 8);
  } else {
    for (size_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

// `to` made a copy of `from`, in the storage it has when the lengths agree
// (a key copied again and again stops allocating).
inline void copy_short(std::vector<uint8_t>& to, std::span<const uint8_t> from) {
  if (to.size() != from.size()) to.resize(from.size());
  copy_short(to.data(), from.data(), from.size());
}

// Whether `n` bytes from `p` are all zero: a long run compares each byte
// with the one before it (the library's wide compare), a short one is
// checked eight bytes at a time.
inline bool all_zero(const uint8_t* p, size_t n) {
  if (n > 64) return p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0;
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    any |= word;
  }
  for (; i < n; ++i) any |= p[i];
  return any == 0;
}

}  // namespace filekeeper
