// Bits of width bitmaps, read and set in tests the way the layer lays them
// out: code k is bit 0x80 >> (k % 8) of byte k / 8.
#pragma once

#include <cstdint>

namespace width_testing {

inline bool wide(const uint8_t* bitmap, uint32_t code) { return (bitmap[code >> 3] & (0x80u >> (code & 7))) != 0; }
inline void mark(uint8_t* bitmap, uint32_t code) { bitmap[code >> 3] |= static_cast<uint8_t>(0x80u >> (code & 7)); }

}  // namespace width_testing
