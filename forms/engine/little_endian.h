// Numbers kept little-endian in byte records (device command records,
// media file heads, bar code commands, library blocks), read at any
// alignment.
#pragma once

#include <cstdint>

namespace formengine {

inline uint16_t read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
inline uint32_t read32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}
inline int32_t read_int32(const uint8_t* at) { return static_cast<int32_t>(read32(at)); }

}  // namespace formengine
