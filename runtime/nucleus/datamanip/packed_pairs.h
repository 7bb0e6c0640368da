// Tables between packed bytes and their values: a byte of two digits and
// its value 0-99, and four digits 0-9999 and their two packed bytes.
#pragma once

#include <cstdint>

namespace datamanip {

struct PackedPairTables {
  uint8_t value[256]{};
  uint8_t quad[10000][2]{};
  constexpr PackedPairTables() {
    for (int b = 0; b < 256; ++b) value[b] = static_cast<uint8_t>((b >> 4) * 10 + (b & 0x0F));
    for (int v = 0; v < 10000; ++v) {
      const int high = v / 100, low = v % 100;
      quad[v][0] = static_cast<uint8_t>((high / 10) << 4 | (high % 10));
      quad[v][1] = static_cast<uint8_t>((low / 10) << 4 | (low % 10));
    }
  }
};

inline constexpr PackedPairTables kPackedPairs;

}  // namespace datamanip
