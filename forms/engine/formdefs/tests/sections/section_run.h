// A section converter's surroundings: the fixed layout tables, a converted
// header, the sections placed before it (output side) and the file's
// sections (input side), and a guarded conversion buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/fields/glibc_iconv.h"
#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs::testing {

using Bytes = std::vector<uint8_t>;
inline constexpr uint8_t kGuard = 0xA5;

// Big-endian (file) and little-endian (memory) int16 bytes.
// The values as big-endian 16-bit bytes, in order.
inline Bytes be(std::initializer_list<uint16_t> values) {
  Bytes out;
  for (uint16_t v : values) out.insert(out.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  return out;
}
// The values as little-endian 16-bit bytes, in order.
inline Bytes le(std::initializer_list<uint16_t> values) {
  Bytes out;
  for (uint16_t v : values) out.insert(out.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
  return out;
}
// The parts joined end to end.
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The little-endian 16-bit number at `p`.
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The bytes of a string.
inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct SectionRun {
  std::vector<SectionEntry> entries = std::vector<SectionEntry>(204);
  std::vector<Bytes> held = std::vector<Bytes>(204);
  FormDefContext context{};
  ConvSettings settings{};
  FormDefError error{};
  Bytes buffer;
  WalkOutput output{};

  // A read of a class 0 file (not of the PMD layout) from Shift JIS to
  // Shift JIS, integers to little-endian.
  explicit SectionRun(uint8_t section, uint32_t capacity = 8192) : buffer(capacity + 64, kGuard) {
    context.layouts = const_cast<LayoutRecord*>(kLayouts);
    context.field_rows = const_cast<FieldRow*>(kFieldRows);
    context.entries = entries.data();
    settings.section = section;
    settings.code_pair = 0x44;
    settings.type_mask = kInt16 | kInt32;
    settings.direction = 2;
    settings.native_values = 1;
    settings.version = 5;
    settings.converter_options = 2;
    settings.source_number_form = 2;
    settings.target_number_form = 2;
    output = {buffer.data(), capacity, 0};
    header(Bytes(1024, 0));
  }
  // A write from the tables' little-endian integers to the file's order.
  void writing() {
    settings.direction = kWriteDirection;
    settings.native_values = 0;
  }
  void header(Bytes bytes) { set(kOutputEntryBase, std::move(bytes)); }
  void header_byte(uint32_t at, uint8_t value) { held[kOutputEntryBase][at] = value; }
  // Input section j, and output section j (placed before the one converted).
  void input(int j, Bytes bytes) { set(j, std::move(bytes)); }
  void placed(int j, Bytes bytes) { set(kOutputEntryBase + j, std::move(bytes)); }
  Bytes& placed(int j) { return held[kOutputEntryBase + j]; }
  Bytes produced() const { return Bytes(buffer.begin(), buffer.begin() + output.produced); }
  // Nothing written past the capacity.
  bool guard_intact() const {
    for (size_t at = output.capacity; at < buffer.size(); ++at) {
      if (buffer[at] != kGuard) return false;
    }
    return true;
  }

 private:
  void set(int index, Bytes bytes) {
    held[index] = std::move(bytes);
    entries[index] = {held[index].data(), static_cast<uint16_t>(held[index].size()), 1};
  }
};

}  // namespace formdefs::testing
