/*
 * Byte-level moves for item data, where reversal turns big-endian values into the order of a
 * little-endian machine and back. The prefix functions go through a local array, so items need no
 * alignment.
 */
#include "sql/host/item_data.h"

#include <cstring>

namespace embsql {

uint32_t read_prefix(const uint8_t* item, const HostBinding& binding) {
  if (binding.prefix == 0) return 0;
  uint8_t bytes[4];
  // A big-endian prefix 0x00, 0x0A arrives as 0x0A, 0x00 and reads as 10.
  copy_bytes(bytes, item, binding.prefix, binding.prefix_big_endian);
  if (binding.prefix == 2) {
    uint16_t value;
    std::memcpy(&value, bytes, 2);
    return value;
  }
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

void write_prefix(uint8_t* item, const HostBinding& binding, uint32_t value) {
  if (binding.prefix == 0) return;
  uint8_t bytes[4];
  if (binding.prefix == 2) {
    // Two bytes hold at most 65535; higher bits are dropped.
    const auto small = static_cast<uint16_t>(value);
    std::memcpy(bytes, &small, 2);
  } else {
    std::memcpy(bytes, &value, 4);
  }
  copy_bytes(item, bytes, binding.prefix, binding.prefix_big_endian);
}

void copy_bytes(uint8_t* to, const uint8_t* from, size_t size, bool reversed) {
  if (!reversed) {
    std::memcpy(to, from, size);
    return;
  }
  // Source and target must not overlap, as bytes still to be read would be overwritten.
  for (size_t i = 0; i < size; ++i) to[i] = from[size - 1 - i];
}

void copy_units(uint8_t* to, const uint8_t* from, size_t units, bool swap) {
  if (!swap) {
    std::memcpy(to, from, units * 2);
    return;
  }
  for (size_t i = 0; i < units; ++i) {
    to[2 * i] = from[2 * i + 1];
    to[2 * i + 1] = from[2 * i];
  }
}

}  // namespace embsql
