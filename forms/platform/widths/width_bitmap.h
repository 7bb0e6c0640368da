// A width bitmap: one bit per UCS-2 code (or per code of a supplementary
// plane), set for a double-width character. Code k is bit 0x80 >> (k % 8)
// of byte k / 8, so the top bit of a byte stands for its lowest code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace printplatform {

inline constexpr size_t kWidthBitmapBytes = 8192;

inline bool width_bit(const uint8_t* bitmap, uint32_t code) {
  return (bitmap[code >> 3] & (0x80u >> (code & 7))) != 0;
}

inline void set_width_bit(uint8_t* bitmap, uint32_t code, bool wide) {
  const uint8_t bit = static_cast<uint8_t>(0x80u >> (code & 7));
  if (wide) {
    bitmap[code >> 3] |= bit;
  } else {
    bitmap[code >> 3] &= static_cast<uint8_t>(~bit);
  }
}

// An override is a mask and a value bitmap, applied by 32-bit words: where
// the mask word is non-zero the target word becomes (word & ~mask) | value;
// words under a zero mask are left as they are.
inline void apply_width_override(uint8_t* target, const uint8_t* mask, const uint8_t* value) {
  for (size_t at = 0; at < kWidthBitmapBytes; at += 4) {
    uint32_t m = 0;
    std::memcpy(&m, mask + at, 4);
    if (m == 0) continue;
    uint32_t w = 0, v = 0;
    std::memcpy(&w, target + at, 4);
    std::memcpy(&v, value + at, 4);
    w = (w & ~m) | v;
    std::memcpy(target + at, &w, 4);
  }
}

}  // namespace printplatform
