// Decimal items for the tests: their bytes made from a scaled integer, and
// their value read back through the item's text form.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "objects/automation/conversion/conversion_move.h"
#include "objects/automation/conversion/decimal_forms.h"

namespace automation::test {

using Bytes = std::vector<uint8_t>;

inline size_t storage_size(uint32_t kind, uint32_t digits) {
  if (kind == kInteger32) return 4;
  if (kind == kText) return digits;
  if (is_packed(kind)) return packed_length(digits);
  if (is_binary(kind)) return binary_width(digits);
  return digits;
}

// A decimal item holding the scaled integer `value` (a binary item holds
// it whole, as far as its storage reaches).
inline Bytes encoded(uint32_t kind, uint32_t digits, long long value) {
  Bytes bytes(storage_size(kind, digits));
  if (is_binary(kind)) {
    auto bits = static_cast<unsigned long long>(value);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[bytes.size() - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    return bytes;
  }
  bool negative = value < 0 && is_signed_kind(kind);
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  char zoned[19];
  for (uint32_t i = digits; i-- > 0;) {
    zoned[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  uint8_t zone = is_signed_kind(kind) ? (negative ? 0x50 : 0x40) : 0x30;
  zoned[digits - 1] = static_cast<char>(zone | (zoned[digits - 1] & 0x0F));
  if (is_zoned(kind)) std::memcpy(bytes.data(), zoned, digits);
  if (is_packed(kind)) pack_decimal(zoned, digits, bytes.data());
  return bytes;
}

// The item's value as a scaled integer, read through its text form.
inline long long scaled_value(uint32_t kind, uint32_t digits, int16_t scale, Bytes& bytes) {
  char text[64] = {};
  CONVERSION_OPERAND source{kind, digits, scale, bytes.data()};
  CONVERSION_OPERAND target{kText, sizeof text - 1, 0, text};
  if (convert_move(&source, &target) != 0) return -1;
  long long value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c >= '0' && *c <= '9') value = value * 10 + (*c - '0');
  }
  return text[0] == '-' ? -value : value;
}

}  // namespace automation::test
