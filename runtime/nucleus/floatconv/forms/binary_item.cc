/*
 * Moves integers between little-endian storage and a 128-bit value: a read widens with the sign, a
 * write keeps the low bytes, and both get their byte count from the same width switch.
 */
#include "runtime/nucleus/floatconv/forms/binary_item.h"

#include <cstring>

namespace floatconv {

int binary_width_bytes(uint8_t width_code) {
  switch (width_code) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    case 4: return 12;
    case 5: return 16;
    default: return 0;
  }
}

int128 read_binary(const void* item, uint8_t width_code) {
  const int bytes = binary_width_bytes(width_code);
  // Must come before the sign extension, which would otherwise index raw[-1].
  if (bytes == 0) return 0;
  uint8_t raw[16];
  std::memcpy(raw, item, bytes);
  // Sign-extend from the top byte of the item.
  std::memset(raw + bytes, (raw[bytes - 1] & 0x80) ? 0xFF : 0x00, sizeof raw - bytes);
  uint128 value = 0;
  // Runs from the top byte down, so raw[0] ends up lowest: F1 FF, extended with FF, gives -15.
  for (int i = 15; i >= 0; --i) value = (value << 8) | raw[i];
  return static_cast<int128>(value);
}

void write_binary(void* item, uint8_t width_code, uint128 value) {
  const int bytes = binary_width_bytes(width_code);
  auto* out = static_cast<uint8_t*>(item);
  for (int i = 0; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace floatconv
