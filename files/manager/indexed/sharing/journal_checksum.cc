// CRC-32C of the change journal (journal_checksum.h).
#include "files/manager/indexed/sharing/journal_checksum.h"

#include <array>
#include <cstring>

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kReflectedPolynomial = 0x82F63B78u;

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t value = byte;
    // Eight shifts run the byte's bits through the polynomial, lowest first: 128 reaches 1 after
    // seven, so the eighth makes kTable[128] the polynomial itself.
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1) ? kReflectedPolynomial : 0);
    table[byte] = value;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kTable = make_table();

#if defined(__x86_64__)
// Eight bytes an instruction; the instruction's latency is the bound, a
// 4,096-byte block takes about half a microsecond.
__attribute__((target("sse4.2"))) uint32_t update_by_instruction(uint32_t state, const uint8_t* bytes,
                                                                   size_t length) {
  uint64_t wide = state;
  for (; length >= 8; bytes += 8, length -= 8) {
    uint64_t word;
    // Copied because `bytes` need not be aligned for a 64-bit read.
    std::memcpy(&word, bytes, 8);
    wide = __builtin_ia32_crc32di(wide, word);
  }
  // The instruction leaves the upper 32 bits zero, so narrowing loses nothing.
  auto narrow = static_cast<uint32_t>(wide);
  for (; length > 0; ++bytes, --length) narrow = __builtin_ia32_crc32qi(narrow, *bytes);
  return narrow;
}

// Still false while static initializers that run earlier execute; a checksum taken there goes by
// table, with the same result.
const bool has_instruction = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.2") != 0;
}();
#endif

}  // namespace

uint32_t crc32c_update_by_table(uint32_t state, const uint8_t* bytes, size_t length) {
  // The state's low byte and the input byte pick the entry: from 0xFFFFFFFF, a zero byte picks
  // kTable[0xFF].
  for (size_t i = 0; i < length; ++i) state = (state >> 8) ^ kTable[(state ^ bytes[i]) & 0xFF];
  return state;
}

// Both paths must return identical states, since a checksum may be continued or compared by
// either.
uint32_t crc32c_update(uint32_t state, const uint8_t* bytes, size_t length) {
#if defined(__x86_64__)
  if (has_instruction) return update_by_instruction(state, bytes, length);
#endif
  return crc32c_update_by_table(state, bytes, length);
}

}  // namespace filekeeper::indexed
