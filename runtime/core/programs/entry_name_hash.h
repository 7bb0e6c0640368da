// The hash of entry names that the program, class and work-area tables use:
// the ELF hash over the name's bytes taken as signed 8-bit values.
#pragma once

#include <cstdint>
#include <string_view>

namespace runcore {

inline constexpr uint32_t kEntryNameBuckets = 211;

constexpr uint32_t elf_hash_signed(std::string_view bytes) {
  uint32_t h = 0;
  for (char c : bytes) {
    h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

}  // namespace runcore
