/*
 * Converts decimal items between packed, zoned and big-endian binary storage. Zoned and binary
 * sources meet in an unsigned 64-bit magnitude with a separate sign flag, which is rescaled and
 * cut to the target's digits before anything is stored. Packed items go to and from a zoned string
 * instead. Digit counts are used unchecked and must be at least 1, because the sign sits in the
 * byte at digits - 1.
 */
#include "objects/automation/conversion/decimal_forms.h"

#include <cstring>
#include <optional>

namespace automation {
namespace {

uint64_t power_of_ten(int32_t exponent) {
  uint64_t value = 1;
  for (int32_t i = 0; i < exponent; ++i) value *= 10;
  return value;
}

int64_t read_binary(const uint8_t* bytes, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  // Bytes FF 85 become -123 rather than 65413. Width 8 is excluded because its sign bit is already
  // in place and a shift by 64 would be undefined.
  if (width < 8 && (bytes[0] & 0x80)) value |= ~uint64_t{0} << (8 * width);  // sign-extend
  return static_cast<int64_t>(value);
}

void write_binary(int64_t value, uint8_t* bytes, size_t width) {
  auto bits = static_cast<uint64_t>(value);
  for (size_t i = 0; i < width; ++i) bytes[width - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A zoned value as a magnitude and a sign; nothing when its last byte has
// an invalid sign zone. A field of identical bytes with zone 0 is read by
// its low nibbles (an all-NUL field is zero).
struct SignedMagnitude {
  uint64_t magnitude;
  bool negative;
};
std::optional<SignedMagnitude> read_zoned(const char* zoned, uint32_t digits) {
  auto last = static_cast<uint8_t>(zoned[digits - 1]);
  uint8_t zone = last >> 4;
  if (zone == 0) {
    for (uint32_t i = 0; i < digits; ++i) {
      // With zone 0 in the last byte, one differing byte rejects the field.
      if (zoned[i] != zoned[0]) return std::nullopt;
    }
  } else if (zone < 3 || zone > 5) {
    return std::nullopt;
  }
  uint64_t magnitude = 0;
  // Zones before the last byte are not tested, so a space (0x20) there counts as digit 0.
  for (uint32_t i = 0; i < digits; ++i) magnitude = magnitude * 10 + (static_cast<uint8_t>(zoned[i]) & 0x0F);
  return SignedMagnitude{magnitude, zone == 5};
}

// A magnitude scaled from one scale to another (truncating), keeping only
// the target's digits.
uint64_t rescaled(uint64_t magnitude, int32_t from_scale, int32_t to_scale, uint32_t to_digits) {
  // Digits 12345 at scale 2 moved to 3 digits at scale 1: 12345 / 10 = 1234, then % 1000 = 234, so
  // 123.45 becomes 23.4.
  if (to_scale > from_scale) magnitude *= power_of_ten(to_scale - from_scale);
  else magnitude /= power_of_ten(from_scale - to_scale);
  return magnitude % power_of_ten(static_cast<int32_t>(to_digits));
}

void write_zoned(uint64_t magnitude, bool negative, const CONVERSION_OPERAND& target) {
  auto* out = static_cast<char*>(target.data);
  for (uint32_t i = target.digits; i-- > 0;) {
    out[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  uint8_t zone = 0x30;
  // An unsigned target keeps zone 3 whatever the sign, which stores the absolute value. In a
  // signed one -123 ends in byte 0x53.
  if (is_signed_kind(target.kind)) zone = negative ? 0x50 : 0x40;
  char& last = out[target.digits - 1];
  last = static_cast<char>(zone | (last & 0x0F));
}

}  // namespace

void unpack_decimal(const uint8_t* packed, uint32_t digits, char* zoned) {
  size_t length = packed_length(digits);
  // An even digit count starts with a zero nibble.
  size_t nibble = (digits % 2 == 0) ? 1 : 0;
  for (uint32_t i = 0; i < digits; ++i, ++nibble) {
    uint8_t byte = packed[nibble / 2];
    uint8_t value = (nibble % 2 == 0) ? byte >> 4 : byte & 0x0F;
    // A nibble above 9 is not rejected here; it becomes a byte from 0x3A to 0x3F, which zoned_text
    // later passes on as a non-digit.
    zoned[i] = static_cast<char>(0x30 + value);
  }
  uint8_t sign = packed[length - 1] & 0x0F;
  uint8_t zone = sign == 0xC ? 0x40 : sign == 0xD ? 0x50 : 0x30;
  char& last = zoned[digits - 1];
  last = static_cast<char>(zone | (last & 0x0F));
}

void pack_decimal(const char* zoned, uint32_t digits, uint8_t* packed) {
  size_t length = packed_length(digits);
  // The nibbles are ORed in below, so old content must be cleared first; this also zeroes the pad
  // nibble of an even digit count.
  std::memset(packed, 0, length);
  size_t nibble = (digits % 2 == 0) ? 1 : 0;
  for (uint32_t i = 0; i < digits; ++i, ++nibble) {
    auto value = static_cast<uint8_t>(zoned[i] & 0x0F);
    packed[nibble / 2] |= (nibble % 2 == 0) ? static_cast<uint8_t>(value << 4) : value;
  }
  uint8_t zone = static_cast<uint8_t>(zoned[digits - 1]) >> 4;
  // The last digit always lands in the high nibble of the final byte, leaving the low one free for
  // the sign. Four digits 1234 with zone 5 give 01 23 4D.
  packed[length - 1] |= zone == 4 ? 0xC : zone == 5 ? 0xD : 0xF;
}

std::string zoned_text(const char* zoned, uint32_t digits, int32_t scale, bool signed_kind) {
  std::string text;
  auto last = static_cast<uint8_t>(zoned[digits - 1]);
  if (signed_kind) text += (last >> 4) == 5 ? '-' : '+';
  for (uint32_t i = 0; i < digits; ++i) {
    // When scale equals digits the point comes before the first digit, as in "+.12".
    if (scale > 0 && i == digits - static_cast<uint32_t>(scale)) text += '.';
    char c = zoned[i];
    if (i == digits - 1) {
      uint8_t zone = last >> 4, value = last & 0x0F;
      if (zone >= 3 && zone <= 5 && value <= 9) c = static_cast<char>('0' + value);
    }
    text += c;
  }
  return text;
}

void digits_to_binary(const char* digits, uint32_t count, bool negative, uint8_t* out, size_t width) {
  int64_t value = 0;
  for (uint32_t i = 0; i < count; ++i) value = value * 10 + (digits[i] & 0x0F);
  write_binary(negative ? -value : value, out, width);
}

int16_t decimal_to_decimal(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  uint64_t magnitude;
  bool negative;
  bool all_zero_source;
  if (is_zoned(source.kind)) {
    auto read = read_zoned(static_cast<const char*>(source.data), source.digits);
    if (!read) return kMoveBadOperand;
    magnitude = read->magnitude;
    negative = read->negative;
  } else if (is_binary(source.kind)) {
    int64_t value = read_binary(static_cast<const uint8_t*>(source.data), binary_width(source.digits));
    negative = value < 0;
    // Negating in unsigned arithmetic keeps the most negative 64-bit value well defined.
    magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  } else {
    return kMoveBadOperand;
  }
  // Tested before rescaling, so a negative value that truncates to zero keeps its sign: -0.04
  // moved to one decimal place is stored as zoned zero with zone 5.
  all_zero_source = magnitude == 0;
  magnitude = rescaled(magnitude, source.scale, target.scale, target.digits);
  // An unsigned binary source with its top bit set was read as negative; it goes on as the
  // absolute value.
  if (!is_signed_kind(source.kind) || all_zero_source) negative = false;
  if (is_zoned(target.kind)) {
    write_zoned(magnitude, negative, target);
  } else if (is_binary(target.kind)) {
    bool signed_value = negative && is_signed_kind(target.kind);
    auto value = static_cast<int64_t>(magnitude);
    write_binary(signed_value ? -value : value, static_cast<uint8_t*>(target.data), binary_width(target.digits));
  } else {
    return kMoveBadOperand;
  }
  return 0;
}

}  // namespace automation
