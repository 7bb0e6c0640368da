// Writing an external floating item from a string of decimal digits with a
// known decimal exponent: normalize so that the first significant digit takes
// the first mantissa position, round half up to the mantissa's positions, and
// write signs, point and exponent (translated for EBCDIC-type programs).
#pragma once

#include <cstdint>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

namespace floatconv {

inline constexpr int kMaxDigitString = 39;

// A non-negative integer as `width` digit characters, right-aligned with
// leading zeros (19, 29 or 39 of them), and the power of ten of its last digit.
struct DigitString {
  char digits[kMaxDigitString];
  int width;
  int last_exponent;
  bool negative;
};

DigitString make_digit_string(uint128 value, int width, int last_exponent, bool negative);

// Outputs that do not show a value's digits.
enum class SpecialOutput {
  zero,       // "+" (or space) and zeros, exponent 00
  invalid,    // infinity or NaN: nines and exponent 99
  overflow,   // exponent above 99 after rounding: nines and exponent 99
  underflow,  // exponent below -99 after rounding: zeros and exponent 00
};

// Writes exactly n + 5 bytes of the target that the descriptor names.
void write_external_floating(const PROGRAM_CONTROL_AREA* control,
                             const NumericOperandDescriptor& d, const DigitString& value);
void write_special_external_floating(const PROGRAM_CONTROL_AREA* control,
                                     const NumericOperandDescriptor& d, SpecialOutput kind,
                                     bool negative);

}  // namespace floatconv
