// Numbers kept in byte records at any alignment (device command records,
// media file heads, bar code commands, library blocks): read and written
// little-endian, and the few big-endian ones of the binary form files.
#pragma once

#include <cstdint>

namespace formengine {

// A little-endian 16-bit number.
inline uint16_t read_le16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
// A little-endian 32-bit number.
inline uint32_t read_le32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}
// A little-endian signed 32-bit number.
inline int32_t read_le_int32(const uint8_t* at) { return static_cast<int32_t>(read_le32(at)); }

// Writes a 16-bit number little-endian.
constexpr void write_le16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
// Writes a 32-bit number little-endian.
constexpr void write_le32(uint8_t* at, uint32_t value) {
  write_le16(at, static_cast<uint16_t>(value));
  write_le16(at + 2, static_cast<uint16_t>(value >> 16));
}

// A big-endian 16-bit number.
inline uint16_t read_be16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

}  // namespace formengine
