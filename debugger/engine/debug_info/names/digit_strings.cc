/*
 * Converts a 32-bit value record to a sign flag, a count and decimal characters, and back. Both
 * directions treat zero as an empty run of digits, so a round trip returns the same value, the
 * most negative one included.
 */
#include "debugger/engine/debug_info/names/digit_strings.h"

#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotAnInt = 13131;

}  // namespace

void cnv_digits_from_int(const value_int32* value, digit_string* digits) {
  if (value->kind != kValueInt32) svc_abort(kNotAnInt);
  *digits = {};
  digits->kind = kValueInt32;
  // The magnitude in 64 bits: -2147483648 has no positive 32-bit twin.
  int64_t magnitude = value->value;
  if (magnitude < 0) {
    digits->flags = kDigitsNegative;
    magnitude = -magnitude;
  }
  char reversed[kMaxIntDigits];
  uint16_t count = 0;
  // Zero never enters the loop and keeps a count of 0; 120 leaves 0, 2, 1 in reversed.
  for (; magnitude != 0; magnitude /= 10) reversed[count++] = static_cast<char>('0' + magnitude % 10);
  for (uint16_t i = 0; i < count; ++i) digits->text[i] = reversed[count - 1 - i];
  digits->integer_digits = digits->digits = count;
}

int cnv_int_from_digits(const digit_string* digits, value_int32* value) {
  if (digits->kind != kValueInt32) svc_abort(kNotAnInt);
  // Refused before value is touched, so the caller's record keeps its old content.
  if (digits->digits > kMaxIntDigits) return 4;
  uint32_t result = 0;
  uint32_t place = 1;
  for (uint16_t i = digits->digits; i > 0; --i) {
    result += static_cast<uint32_t>(digits->text[i - 1] - '0') * place;
    place *= 10;
  }
  // Unsigned negation is defined for every input: 2147483648 maps to itself and the cast makes it
  // -2147483648.
  if ((digits->flags & kDigitsNegative) != 0) result = 0u - result;
  value->kind = kValueInt32;
  value->next = nullptr;
  value->value = static_cast<int32_t>(result);
  return 0;
}

}  // namespace debugengine
