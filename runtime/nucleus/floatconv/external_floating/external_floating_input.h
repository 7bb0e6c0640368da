// Reading an external floating item: sign, mantissa characters, "E",
// exponent sign and two exponent digits. Reading is lenient: "." and "," are
// skipped wherever they stand, every other mantissa character is a digit by
// its low four bits, and only the first 16 digits count.
#pragma once

#include <cstdint>

#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv {

inline constexpr int kMaxMantissaDigits = 16;

struct ExternalFloatingInput {
  uint8_t digits[kMaxMantissaDigits];  // the collected mantissa characters
  int count;                           // N, how many were collected
  int leading_zeros;                   // z, leading "0" characters among them
  bool all_zero;                       // every collected character is "0" (or none)
  bool negative;                       // the mantissa sign is "-"
  int exponent;                        // e, signed
};

inline int significant_digits(const ExternalFloatingInput& in) {
  return in.count - in.leading_zeros;
}
inline int digit_value(uint8_t character) { return character & 0x0F; }

// `mantissa_length` is n; the item holds n + 5 bytes. An EBCDIC-type item is
// read through a private ASCII copy; the caller's item is never changed.
ExternalFloatingInput read_external_floating(const PROGRAM_CONTROL_AREA* control,
                                             const void* item, int mantissa_length);

// The integer digits I of an item with n mantissa positions, F of them
// after the point.
inline int integer_places(int mantissa_length, int fraction_digits, uint8_t flags) {
  return mantissa_length - fraction_digits - ((flags & EF_POINT) ? 1 : 0);
}

}  // namespace floatconv
