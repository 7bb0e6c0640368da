// A definition in memory as the reading entries see it: its sections found
// through the header's offset slots (distances from the header) and
// bounded by the header's length slots, so that no offset or count met in
// a section leads outside it.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/formdefs/definition_reading.h"
#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {

// The 16-bit number at `at` in the machine's order, read unaligned.
inline uint16_t native16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}
// The 32-bit number at `at` in the machine's order, read unaligned.
inline uint32_t native32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// The header bytes the entries read lie in the first 384.
inline constexpr uint32_t kReadHeaderSize = 384;

struct DefinitionView {
  const uint8_t* header;

  uint8_t byte(uint32_t at) const { return header[at]; }
  uint16_t value16(uint32_t at) const { return native16(header + at); }
  // Offsets in sections count 2-byte units when header byte 33 bit 0 is set.
  uint32_t units(uint32_t value) const { return (byte(kHeaderDirectoryFlags) & 1) != 0 ? value * 2 : value; }
  // Section `number`: its address and its length from the length slot;
  // empty when the slot holds no distance.
  SectionBytes section(int number) const {
    const SectionDirEntry& entry = kDirectoryB[number];
    const uint32_t distance = native32(header + entry.offset_slot);
    if (distance == 0 || entry.length_slot == 0) return {};
    return {header + distance, value16(entry.length_slot)};
  }
  // Section `number` of a kind whose header has no length slot: it runs
  // to the nearest section placed after it, or, when none follows, to the
  // end of the output block it lies in (a read carves the blocks of one
  // definition in slices of kOutputBlockSize from the header on).
  SectionBytes section_to_next(int number) const {
    const uint32_t distance = native32(header + kDirectoryB[number].offset_slot);
    if (distance == 0) return {};
    uint32_t end = (distance / kOutputBlockSize + 1) * kOutputBlockSize;
    for (int other = 0; other < kSectionCount; ++other) {
      const uint32_t slot = kDirectoryB[other].offset_slot;
      if (slot == 0 || slot + 4 > kReadHeaderSize) continue;
      const uint32_t at = native32(header + slot);
      if (at > distance && at < end) end = at;
    }
    return {header + distance, end - distance};
  }
};

// Copies a comment text into the caller's buffer; an empty text when
// nothing is found.
int32_t frmdtext(const DefinitionView& view, int list, const char* key, uint8_t* text);

// The level check of each entry: frflvchk's 1, else -4.
inline bool level_fits(uint8_t kind, uint8_t level) { return frflvchk(kind, level) == 1; }
inline constexpr int32_t kBadLevel = -4;

}  // namespace formdefs
