// The storage forms of decimal items and the moves between them that the
// conversion move uses: packed items unpacked into zoned work copies and
// packed back, the text form of a zoned value, zoned and binary items
// moved into each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/automation/conversion/conversion_move.h"

namespace automation {

inline bool is_zoned(uint32_t kind) { return kind == kZonedSigned || kind == kZonedUnsigned; }
inline bool is_packed(uint32_t kind) { return kind == kPackedSigned || kind == kPackedUnsigned; }
inline bool is_binary(uint32_t kind) { return kind == kBinarySigned || kind == kBinaryUnsigned; }
inline bool is_decimal(uint32_t kind) { return kind >= kZonedSigned && kind <= kBinaryUnsigned; }
inline bool is_signed_kind(uint32_t kind) {
  return kind == kZonedSigned || kind == kPackedSigned || kind == kBinarySigned;
}
// The zoned kind of the same sign as `kind`.
inline uint32_t zoned_kind_like(uint32_t kind) { return is_signed_kind(kind) ? kZonedSigned : kZonedUnsigned; }

// A decimal operand of 1 to 18 digits with a scale from 0 to its digits.
inline bool valid_decimal_shape(uint32_t digits, int16_t scale) {
  return digits >= 1 && digits <= 18 && scale >= 0 && static_cast<uint32_t>(scale) <= digits;
}

// 2 bytes for 1-4 digits, 4 for 5-9, 8 for 10-18.
inline size_t binary_width(uint32_t digits) { return digits <= 4 ? 2 : digits <= 9 ? 4 : 8; }
inline size_t packed_length(uint32_t digits) { return digits / 2 + 1; }

// Digit nibbles become "0"+nibble; the sign nibble 0xC gives zone 4 on the
// last digit, 0xD zone 5, any other zone 3.
void unpack_decimal(const uint8_t* packed, uint32_t digits, char* zoned);
// Zone 3 on the last digit gives the sign nibble 0xF, 4 gives 0xC, 5 0xD.
void pack_decimal(const char* zoned, uint32_t digits, uint8_t* packed);

// "+" or "-" for a signed kind (minus for zone 5), every digit, and "."
// before the fraction digits. The last byte's sign zone is read as its
// digit; any other byte stays as it is, so a zoned item that holds more than
// digits gives a text that is no number.
std::string zoned_text(const char* zoned, uint32_t digits, int32_t scale, bool signed_kind);

// The digits (characters "0" to "9", `count` of them) as a big-endian
// integer of `width` bytes, negated when `negative`.
void digits_to_binary(const char* digits, uint32_t count, bool negative, uint8_t* out, size_t width);

// A zoned or binary value into a zoned or binary operand: aligned on the
// point when the scales differ, the high-order digits beyond the target's
// dropped. 0, or kMoveBadOperand for a zoned source with an invalid sign.
int16_t decimal_to_decimal(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target);

}  // namespace automation
