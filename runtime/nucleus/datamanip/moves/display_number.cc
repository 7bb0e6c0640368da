/*
 * Reads zoned, packed and external floating items into a DisplayNumber and writes digits back out
 * in those forms. The three readers share significant(), which strips leading zeros and turns
 * their count into a decimal position, so scale and exponent both end up in one number. The
 * floating writer takes that number whole; the fixed writers take digits the caller has already
 * lined up on the target's scale. A reader may leave the negative flag set on a zero, and the
 * writers drop it.
 */
#include "runtime/nucleus/datamanip/moves/display_number.h"

#include <algorithm>
#include <cstring>

namespace datamanip {
namespace {

constexpr int kFloatingMantissaDigits = 16;

bool negative_sign_nibble(uint8_t nibble) { return nibble == 0xB || nibble == 0xD; }

// Keeps the significant digits of digit(0..total-1): the position of the
// first non-zero one gives the value's integer digits.
template <class Digit>
DisplayNumber significant(int total, int integer_digits, Digit digit) {
  DisplayNumber number;
  int first = 0;
  while (first < total && digit(first) == 0) ++first;
  // All zeros, or no digits at all, give count 0 with position 0. The digits array stays unset
  // then, so count must be checked before it is read.
  if (first == total) return number;
  // For 00123 with two decimals, integer_digits is 3 and first is 2, so position is 1: 0.123 x
  // 10^1 = 1.23.
  number.position = integer_digits - first;
  for (int i = first; i < total && number.count < DisplayNumber::kMaxDigits; ++i)
    number.digits[number.count++] = digit(i);
  return number;
}

}  // namespace

DisplayNumber read_zoned(const uint8_t* item, int digits, int scale) {
  if (digits <= 0) return {};
  DisplayNumber number = significant(digits, digits - scale, [&](int i) { return uint8_t(item[i] & 0x0F); });
  const uint8_t zone = item[digits - 1] >> 4;
  number.negative = zone == 0x5 || negative_sign_nibble(zone);
  return number;
}

DisplayNumber read_packed(const uint8_t* item, int digits, int scale) {
  if (digits < 0) digits = 0;
  // An even digit count starts with a pad half-byte.
  const int skip = (digits % 2 == 0) ? 1 : 0;
  auto nibble = [&](int n) { return uint8_t(n % 2 == 0 ? item[n / 2] >> 4 : item[n / 2] & 0x0F); };
  DisplayNumber number = significant(digits, digits - scale, [&](int i) { return nibble(i + skip); });
  // digits + skip is always odd, so the sign is the low half of the last byte: half-byte 5 for
  // both 4 and 5 digits.
  number.negative = negative_sign_nibble(nibble(digits + skip));
  return number;
}

DisplayNumber read_external_floating(const uint8_t* text, int length, int fraction_digits, uint8_t flags) {
  if (length < 0) length = 0;
  const uint8_t* mantissa = text + 1;
  uint8_t digits[kFloatingMantissaDigits];
  int count = 0;
  for (int i = 0; i < length && count < kFloatingMantissaDigits; ++i)
    if (mantissa[i] != '.' && mantissa[i] != ',') digits[count++] = mantissa[i] & 0x0F;
  // The exponent simply shifts the position: +1.2345E+02 has length 6, 4 decimals and a point,
  // hence 1 integer digit, and 1 + 2 gives position 3.
  const int integer_digits = length - fraction_digits - ((flags & EF_HAS_POINT) ? 1 : 0);
  const uint8_t* exponent_text = mantissa + length + 1;
  int exponent = (exponent_text[1] & 0x0F) * 10 + (exponent_text[2] & 0x0F);
  if (exponent_text[0] == '-') exponent = -exponent;
  DisplayNumber number = significant(count, integer_digits + exponent, [&](int i) { return digits[i]; });
  number.negative = text[0] == '-';
  return number;
}

void write_external_floating(const DisplayNumber& value, uint8_t* text, int length, int fraction_digits,
                             uint8_t flags) {
  if (length < 0) length = 0;
  const int point = (flags & EF_HAS_POINT) && length > 0 ? 1 : 0;
  const int mantissa_digits = length - point;
  fraction_digits = std::clamp(fraction_digits, 0, mantissa_digits);
  const int integer_digits = mantissa_digits - fraction_digits;

  uint8_t mantissa[256];
  std::memset(mantissa, 0, sizeof mantissa);
  bool negative = value.negative;
  int exponent = 0;
  if (value.count > 0) {
    for (int i = 0; i < mantissa_digits && i < value.count; ++i) mantissa[i] = value.digits[i];
    int position = value.position;
    // Only the first dropped digit decides. 99999 into four digits carries through every nine and
    // becomes 1000 with position 6.
    if (mantissa_digits > 0 && value.count > mantissa_digits && value.digits[mantissa_digits] >= 5) {
      int i = mantissa_digits - 1;
      while (i >= 0 && mantissa[i] == 9) mantissa[i--] = 0;
      if (i >= 0) {
        ++mantissa[i];
      } else {
        mantissa[0] = 1;  // carried out of the first digit: 1000... one power up
        ++position;
      }
    }
    exponent = position - integer_digits;
    // Tested after rounding, since a carry can push the exponent from 99 to 100: +9.99E+99 into
    // one digit rounds to 1 with exponent 100 and is shown as 9E+99.
    if (exponent > 99) {
      // Beyond two exponent digits: the largest magnitude the item shows.
      std::memset(mantissa, 9, mantissa_digits);
      exponent = 99;
    } else if (exponent < -99) {
      std::memset(mantissa, 0, mantissa_digits);  // too small: a zero
      exponent = 0;
      negative = false;
    }
  } else {
    negative = false;
  }

  uint8_t* out = text;
  *out++ = negative ? '-' : (flags & EF_PLUS_AS_SPACE) ? ' ' : '+';
  for (int i = 0, d = 0; i < length; ++i)
    *out++ = (point && i == integer_digits) ? ((flags & EF_POINT_IS_COMMA) ? ',' : '.') : '0' + mantissa[d++];
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : (flags & EF_EXP_PLUS_AS_SPACE) ? ' ' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = static_cast<uint8_t>('0' + magnitude / 10);
  *out++ = static_cast<uint8_t>('0' + magnitude % 10);
}

static bool any_non_zero(const uint8_t* digits, int count) {
  for (int i = 0; i < count; ++i)
    if (digits[i]) return true;
  return false;
}

void write_zoned(const CodeSet& set, uint8_t* item, const uint8_t* digits, int count, bool negative) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) item[i] = static_cast<uint8_t>(set.digit_zone | digits[i]);
  // The sign follows the digits being stored, so a negative value truncated to all zeros is
  // written as positive.
  const bool minus = negative && any_non_zero(digits, count);
  const uint8_t sign_zone = set.ebcdic() ? (minus ? 0xD0 : 0xC0) : (minus ? 0x50 : 0x40);
  item[count - 1] = static_cast<uint8_t>(sign_zone | digits[count - 1]);
}

void write_packed(uint8_t* item, const uint8_t* digits, int count, bool negative) {
  if (count < 0) count = 0;
  const int skip = (count % 2 == 0) ? 1 : 0;
  const int bytes = count / 2 + 1;
  // The half-bytes are merged with OR, so the bytes must start at zero; this also sets the pad
  // half-byte. Positive digits 1234 give 01 23 4C.
  std::memset(item, 0, bytes);
  for (int i = 0; i < count; ++i) {
    const int n = i + skip;
    item[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? digits[i] << 4 : digits[i]);
  }
  item[bytes - 1] |= (negative && any_non_zero(digits, count)) ? 0x0D : 0x0C;
}

}  // namespace datamanip
