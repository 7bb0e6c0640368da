// Tables between packed bytes and their values: a byte of two digits and
// its value 0-99, and four digits 0-9999 and their two packed bytes; with
// them sixteen digits are written as eight bytes (put_sixteen).
#pragma once

#include <cstdint>
#include <cstring>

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

constexpr uint64_t kTenTo16 = 10000000000000000ull;

constexpr uint64_t power_of_ten(int n) {
  uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Writes v (below 10^16) as eight two-digit bytes at `at`.
inline void put_sixteen(uint64_t v, uint8_t* at) {
  const uint32_t high = static_cast<uint32_t>(v / 100000000), low = static_cast<uint32_t>(v % 100000000);
  std::memcpy(at, kPackedPairs.quad[high / 10000], 2);
  std::memcpy(at + 2, kPackedPairs.quad[high % 10000], 2);
  std::memcpy(at + 4, kPackedPairs.quad[low / 10000], 2);
  std::memcpy(at + 6, kPackedPairs.quad[low % 10000], 2);
}

}  // namespace datamanip
