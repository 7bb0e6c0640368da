// Decimal digit strings, the working form of a 32-bit number when it is
// shown or read back: a kind word, a sign flag, the digit counts and the
// digits, most significant first. Zero has no digits.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr uint16_t kDigitsNegative = 0x01;
inline constexpr uint16_t kMaxIntDigits = 10;

struct digit_string {
  uint16_t kind;            // kValueInt32
  uint8_t flags;            // kDigitsNegative
  uint8_t spare;
  uint16_t integer_digits;
  uint16_t digits;
  char text[kMaxIntDigits + 1];  // room for one digit more than a 32-bit value has
};

// The digits of a 0x4001 value record; another kind is an internal error.
void cnv_digits_from_int(const value_int32* value, digit_string* digits);
// The 0x4001 value of at most 10 digits: 0, or 4 for more digits (no
// result). Values beyond the 32-bit range wrap. Another kind is an internal
// error.
int cnv_int_from_digits(const digit_string* digits, value_int32* value);

}  // namespace debugengine
