// A definition as a read in mode 1 leaves it, built by hand: a 384-byte
// header whose offset slots hold each section's distance from the header
// and whose length slots its length, integers in the machine's order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/formdefs/definition_reading.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs::testing {

struct MemoryDefinition {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8192, 0);
  uint32_t next = 512;

  uint8_t* header() { return bytes.data(); }
  void put16(uint32_t at, uint16_t value) { std::memcpy(header() + at, &value, 2); }
  void put32(uint32_t at, uint32_t value) { std::memcpy(header() + at, &value, 4); }
  // Section `number` placed after the ones before it; its distance and
  // length in the header. Returns its distance.
  uint32_t place(int number, const std::vector<uint8_t>& section) {
    const uint32_t at = next;
    std::memcpy(header() + at, section.data(), section.size());
    put32(kDirectoryB[number].offset_slot, at);
    if (kDirectoryB[number].length_slot != 0) put16(kDirectoryB[number].length_slot, static_cast<uint16_t>(section.size()));
    next += static_cast<uint32_t>((section.size() + 15) & ~15u);
    return at;
  }
};

// Little builders of section bytes.
// Appends `value` as two little-endian bytes.
inline void add16(std::vector<uint8_t>& to, uint16_t value) {
  to.push_back(static_cast<uint8_t>(value));
  to.push_back(static_cast<uint8_t>(value >> 8));
}
// Appends `text` padded to `width` (blanks; zeros for an empty text).
inline void add_text(std::vector<uint8_t>& to, const std::string& text, size_t width) {
  std::string padded = text;
  padded.resize(width, text.empty() ? '\0' : ' ');
  to.insert(to.end(), padded.begin(), padded.end());
}

}  // namespace formdefs::testing
