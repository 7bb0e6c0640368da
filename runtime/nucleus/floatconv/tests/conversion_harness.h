// Calls a conversion entry the way compiled code does: a control area with a
// code-set byte, a descriptor, and a target inside guard bytes that must come
// back untouched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/runcore.h"
#include "runtime/nucleus/floatconv/forms/code_set.h"
#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv::test {

using Entry = int32_t (*)(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
using Bytes = std::vector<uint8_t>;

// Finds an entry by exact name with a linear search. An entry must be listed in this table before
// a test can name it.
inline Entry entry_named(std::string_view name) {
  struct Named { std::string_view name; Entry entry; };
  static constexpr Named kEntries[] = {
      {"QTR2BIIF", QTR2BIIF}, {"QTR2EDIF", QTR2EDIF}, {"QTR2IDIF", QTR2IDIF},
      {"QTR2EFIF", QTR2EFIF}, {"QTR2IFBI", QTR2IFBI}, {"QTR2IFED", QTR2IFED},
      {"QTR2IFID", QTR2IFID}, {"QTR2BIEF", QTR2BIEF}, {"QTR2IFEF", QTR2IFEF},
      {"QTR2EFBI", QTR2EFBI}};
  for (const auto& e : kEntries)
    if (e.name == name) return e.entry;
  // convert() calls the pointer without testing it, so a table row must use a listed name.
  return nullptr;
}

// The four bytes after an address: scale, digits, type (or a floating length).
inline uint32_t shape(int16_t scale, int8_t digits, uint8_t type) {
  // Builds the descriptor's bytes in memory order, so that copying the integer back reproduces the
  // fields. On a little-endian machine scale 2, digits 3, type 0 become 02 00 03 00, the value
  // 0x00030002.
  uint8_t b[4];
  std::memcpy(b, &scale, 2);
  b[2] = static_cast<uint8_t>(digits);
  b[3] = type;
  uint32_t v;
  std::memcpy(&v, b, 4);
  return v;
}
// A floating operand uses the same four bytes as one 32-bit length.
inline uint32_t length_shape(int32_t length) { return static_cast<uint32_t>(length); }

enum CodeSet : uint8_t { kAscii = 12, kEbcdic = 8 };

// The entry's return code and the target bytes alone, with the guards cut off.
struct Call {
  int32_t result;
  Bytes target;
};

// Guard bytes on each side of the target; a stray write is noticed only within this distance.
inline constexpr size_t kGuard = 16;
inline constexpr uint8_t kGuardByte = 0xA5;

// Runs one entry on a fresh control area and descriptor, and checks on every call that the
// descriptor, source and guards are unchanged. Callers judge only the result code and the target.
inline Call convert(Entry entry, const Bytes& source, uint32_t source_shape,
                    uint32_t target_shape, size_t target_size, uint8_t code_set = kAscii) {
  PROGRAM_CONTROL_AREA control{};
  control.code_set = code_set;
  // The entry works on the copy, which leaves the caller's bytes as the reference for the
  // comparison afterwards.
  const Bytes source_copy = source;
  Bytes area(target_size + 2 * kGuard, kGuardByte);
  NumericOperandDescriptor d{};
  d.source = source_copy.data();
  // With a target_size of 0 this points straight at the rear guard, so a single written byte is
  // caught.
  d.target = area.data() + kGuard;
  // Copies over scale, digits and type in one go, which relies on those fields lying next to each
  // other from the scale on.
  std::memcpy(&d.sourceScale, &source_shape, 4);
  std::memcpy(&d.targetScale, &target_shape, 4);
  const NumericOperandDescriptor before = d;
  Call call;
  call.result = entry(&control, &d);
  EXPECT_EQ(0, std::memcmp(&before, &d, sizeof d)) << "the descriptor changed";
  EXPECT_EQ(source, source_copy) << "the source changed";
  for (size_t i = 0; i < kGuard; ++i) {
    EXPECT_EQ(kGuardByte, area[i]) << "written before the target";
    EXPECT_EQ(kGuardByte, area[kGuard + target_size + i]) << "written after the target";
  }
  call.target.assign(area.begin() + kGuard, area.begin() + kGuard + target_size);
  return call;
}

inline Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
// Reads two hex digits per byte, "125D" giving 0x12 0x5D. An odd last digit is dropped, and
// std::stoi throws on a pair that does not start with a hex digit.
inline Bytes hex(std::string_view h) {
  Bytes b;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    b.push_back(static_cast<uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return b;
}
inline std::string as_hex(const Bytes& b) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    s += kDigits[c >> 4];
    s += kDigits[c & 15];
  }
  return s;
}
// Gives the value's bytes in the machine's own order. The type sets the item's width, which is why
// callers name it, as in bytes_of<int16_t>.
template <typename T>
Bytes bytes_of(T value) {
  Bytes b(sizeof value);
  std::memcpy(b.data(), &value, sizeof value);
  return b;
}
// The inverse of bytes_of; b must hold at least sizeof(T) bytes. Copying avoids any demand on
// alignment.
template <typename T>
T value_of(const Bytes& b) {
  T v;
  std::memcpy(&v, b.data(), sizeof v);
  return v;
}

}  // namespace floatconv::test
