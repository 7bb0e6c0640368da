// Reads of little-endian fields at any alignment, from compiled tables and
// argument blocks.
#pragma once

#include <cstdint>
#include <cstring>

namespace runchecks {

template <typename T>
T read_at(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline uint32_t read_u24(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16;
}

}  // namespace runchecks
