// Binary integer items: two's complement, little-endian, 2 to 16 bytes chosen
// by a width code (1 = 2 bytes, 2 = 4, 3 = 8, 4 = 12, 5 = 16).
#pragma once

#include <cstdint>

#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

namespace floatconv {

using int128 = __int128;

// Bytes of a width code, or 0 for a code outside 1 .. 5.
int binary_width_bytes(uint8_t width_code);

// The item's value, sign-extended to 128 bits. A width code outside 1 .. 5
// reads nothing and gives 0.
int128 read_binary(const void* item, uint8_t width_code);

// Stores the low bytes of a two's complement value; a width code outside
// 1 .. 5 stores nothing.
void write_binary(void* item, uint8_t width_code, uint128 value);

// The magnitude of a value as unsigned: the most negative value of a width
// becomes its true magnitude (2^63, 2^95, 2^127), which fits the unsigned range.
inline uint128 magnitude_of(int128 value) {
  return value < 0 ? uint128(0) - static_cast<uint128>(value) : static_cast<uint128>(value);
}

}  // namespace floatconv
