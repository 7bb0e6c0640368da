/*
 * Answers whether a 16-bit code unit is admitted from a 65536-bit map, which the compiler fills
 * from the included ranges.
 */
#include "runtime/nucleus/datamanip/comparisons/national_repertoire.h"

#include <array>

namespace datamanip {
namespace {

struct UnitRange {
  uint16_t first, last;
};

constexpr UnitRange kAdmitted[] = {
#include "runtime/nucleus/datamanip/comparisons/national_repertoire.inc"
};

// One bit per code unit, built once at compile time.
constexpr std::array<uint64_t, 65536 / 64> build_bitmap() {
  std::array<uint64_t, 65536 / 64> bits{};
  // `u` is wider than the bounds, so a range ending at 0xFFFF still ends the loop.
  for (const UnitRange& range : kAdmitted)
    for (uint32_t u = range.first; u <= range.last; ++u) bits[u / 64] |= uint64_t(1) << (u % 64);
  return bits;
}
constexpr std::array<uint64_t, 65536 / 64> kBitmap = build_bitmap();

}  // namespace

// Unit 0x3000 is bit 0 of word 192.
bool in_national_repertoire(uint16_t unit) { return (kBitmap[unit / 64] >> (unit % 64)) & 1; }

}  // namespace datamanip
