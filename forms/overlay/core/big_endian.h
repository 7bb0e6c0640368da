// Numbers of overlay files and elements: big-endian.
#pragma once

#include <cstdint>

namespace backdrop {

// Assembles the value byte by byte, so p needs no alignment and host byte order doesn't matter:
// 0x12 0x34 gives 0x1234.
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline int16_t be16s(const uint8_t* p) { return static_cast<int16_t>(be16(p)); }
inline uint32_t be32(const uint8_t* p) {
  // Widened before shifting, as a top byte of 0x80 or more would overflow int.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

}  // namespace backdrop
