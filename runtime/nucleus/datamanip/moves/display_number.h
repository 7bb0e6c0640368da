// A display numeric value on its way between zoned, packed and external
// floating forms: its significant digits and the power of ten of its first
// one. The value is 0.d1 d2 d3 ... x 10^position.
#pragma once

#include <cstdint>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"

namespace datamanip {

struct DisplayNumber {
  static constexpr int kMaxDigits = 18;
  uint8_t digits[kMaxDigits];  // 0-9; digits[0] is not 0 unless count is 0
  int count = 0;               // significant digits kept; 0 for a zero value
  int position = 0;            // integer digits of the value (negative for small values)
  bool negative = false;
};

// Zoned source of `digits` bytes and `scale` decimal places; the 18 digits
// from its first significant one are kept. A last zone of 0x5, 0xB or 0xD
// is negative.
DisplayNumber read_zoned(const uint8_t* item, int digits, int scale);

// Packed source of `digits` digits (digits / 2 + 1 bytes); the 18 digits
// from its first significant one are kept. A sign of 0xB or 0xD is negative.
DisplayNumber read_packed(const uint8_t* item, int digits, int scale);

// External floating source, as ASCII text: sign, mantissa of `length`
// characters with `fraction_digits` after the point, "E", exponent sign and
// two digits. The first 16 mantissa digits are read.
DisplayNumber read_external_floating(const uint8_t* text, int length, int fraction_digits, uint8_t flags);

// Writes the value as an external floating item (ASCII text of length + 5
// bytes), rounded half up to the mantissa's digits.
void write_external_floating(const DisplayNumber& value, uint8_t* text, int length, int fraction_digits,
                             uint8_t flags);

// Zoned and packed items in the code set's zones and signs: `digits` digit
// values, the sign negative only when asked and a digit is not 0.
void write_zoned(const CodeSet& set, uint8_t* item, const uint8_t* digits, int count, bool negative);
void write_packed(uint8_t* item, const uint8_t* digits, int count, bool negative);

}  // namespace datamanip
