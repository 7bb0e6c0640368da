/*
 * Converts zoned and packed decimal items to signed text with a decimal point, and such text back
 * to items. Reading checks the digits and the sign and fails on bad data, whereas writing fits the
 * text to the item's places by dropping digits at either end. The point exists only in the text;
 * in the item its place follows from the scale.
 */
#include "sql/host/numeric_text.h"

#include <algorithm>
#include <cstring>

namespace embsql {
namespace {

constexpr uint8_t kPositiveZone = 0x40;
constexpr uint8_t kNegativeZone = 0x50;
constexpr uint8_t kPositiveNibble = 0xC;
constexpr uint8_t kNegativeNibble = 0xD;

// A zoned digit byte: 0x30 plus its low half; a low half above 9 is no digit.
bool zoned_digit(uint8_t byte, char& digit) {
  // Only the low half is tested: 0x35 and 0x45 both read as 5.
  if ((byte & 0x0F) > 9) return false;
  digit = static_cast<char>('0' + (byte & 0x0F));
  return true;
}

// A digit carrying the sign in its zone: 0x40-0x49 positive, 0x50-0x59 negative.
bool signed_digit(uint8_t byte, char& digit, bool& negative) {
  const uint8_t zone = byte & 0xF0;
  if (zone != kPositiveZone && zone != kNegativeZone) return false;
  negative = zone == kNegativeZone;
  return zoned_digit(byte, digit);
}

bool separate_sign(uint8_t byte, bool& negative) {
  if (byte != '+' && byte != '-') return false;
  negative = byte == '-';
  return true;
}

// The item's digits into `out` (`digits` characters) and its sign.
bool read_digits(NumericKind kind, const uint8_t* item, int digits, char* out, bool& negative) {
  switch (kind) {
    case NumericKind::kPacked: {
      // With the sign an even number of digits fills an odd number of nibbles, so the first nibble
      // is padding: +1234 is 01 23 4C.
      const int skipped = digits % 2 == 0 ? 1 : 0;
      for (int i = 0; i < digits; ++i) {
        const int nibble_index = i + skipped;
        const uint8_t byte = item[nibble_index / 2];
        const uint8_t nibble = nibble_index % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (nibble > 9) return false;
        out[i] = static_cast<char>('0' + nibble);
      }
      // The sign sits in the low half of the last byte, byte 2 for four digits as well as for
      // five.
      const uint8_t sign = item[digits / 2] & 0x0F;
      if (sign != kPositiveNibble && sign != kNegativeNibble) return false;
      negative = sign == kNegativeNibble;
      return true;
    }
    case NumericKind::kSeparateFirst:
      if (!separate_sign(item[0], negative)) return false;
      // Steps over the sign so that the loop below sees digits only.
      ++item;
      break;
    case NumericKind::kSeparateLast:
      if (!separate_sign(item[digits], negative)) return false;
      break;
    default:
      break;
  }
  const int sign_at = kind == NumericKind::kSignFirst ? 0 : digits - 1;
  for (int i = 0; i < digits; ++i) {
    // With a separate sign no digit byte carries one, and `negative` keeps the value set above.
    const bool carries_sign = (kind == NumericKind::kSignFirst || kind == NumericKind::kSignLast) && i == sign_at;
    if (carries_sign ? !signed_digit(item[i], out[i], negative) : !zoned_digit(item[i], out[i])) return false;
  }
  return true;
}

}  // namespace

size_t numeric_item_size(NumericKind kind, int digits) {
  switch (kind) {
    // One nibble for each digit and one for the sign, rounded up to bytes: four and five digits
    // both take 3.
    case NumericKind::kPacked: return static_cast<size_t>(digits / 2 + 1);
    case NumericKind::kSeparateFirst: case NumericKind::kSeparateLast: return static_cast<size_t>(digits) + 1;
    default: return static_cast<size_t>(digits);
  }
}

// Returns the length of the text, which gets no terminator, or -1 for a bad item. `text` needs
// room for digits + 2 characters.
int item_to_text(NumericKind kind, const uint8_t* item, int digits, int scale, char* text) {
  scale = std::min(scale, digits);
  bool negative = false;
  // The digits go straight to their places after the sign; the places
  // after the point then move one to the right.
  if (digits < 1 || !read_digits(kind, item, digits, text + 1, negative)) return -1;
  text[0] = negative ? '-' : '+';
  if (scale == 0) return digits + 1;
  // For -12345 with scale 2, "45" moves one place right and the text becomes "-123.45", 7
  // characters. When the scale equals the digits, the point directly follows the sign.
  char* point = text + 1 + (digits - scale);
  std::memmove(point + 1, point, static_cast<size_t>(scale));
  *point = '.';
  return digits + 2;
}

// Returns the number of digits stored, or 0 with the item untouched when there are no places.
int text_to_item(NumericKind kind, const char* text, size_t length, int digits, int scale, uint8_t* item) {
  if (digits < 1) return 0;
  scale = std::min(scale, digits);
  const int integer_places = digits - scale;
  bool negative = length > 0 && text[0] == '-';
  // Both arrays are indexed by digit place, so `digits` must not exceed their capacity.
  char integer[kNumericTextCapacity];
  char placed[kNumericTextCapacity];
  int integer_count = 0;
  int fraction_count = 0;
  bool in_fraction = false;
  // Places the text does not reach stay zero: "7.5" with five digits and scale 2 becomes 00750.
  std::fill(placed, placed + digits, '0');
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '.') {
      in_fraction = true;
    } else if (c >= '0' && c <= '9') {
      if (!in_fraction) {
        // Only the last `integer_places` integer digits are kept.
        if (integer_places > 0) integer[integer_count++ % integer_places] = c;
      } else if (fraction_count < scale) {
        // Digits beyond the scale are cut, not rounded: 1.239 with scale 2 keeps 23.
        placed[integer_places + fraction_count++] = c;
      }
    }
  }
  // Right-align the integer digits kept in the ring.
  const int kept = std::min(integer_count, integer_places);
  for (int i = 0; i < kept; ++i) {
    // The oldest kept digit comes first. "12345" with three places leaves 4, 5, 3 in the ring;
    // reading from index 2 gives 345. The max keeps the divisor from being zero.
    placed[integer_places - kept + i] = integer[(integer_count - kept + i) % std::max(integer_places, 1)];
  }
  uint8_t* out = item;
  switch (kind) {
    case NumericKind::kPacked: {
      const int skipped = digits % 2 == 0 ? 1 : 0;
      // The nibbles are combined with OR, so old contents must be cleared first; this also zeroes
      // the padding nibble.
      std::fill(item, item + numeric_item_size(kind, digits), 0);
      for (int i = 0; i < digits; ++i) {
        const int nibble_index = i + skipped;
        const uint8_t value = static_cast<uint8_t>(placed[i] - '0');
        item[nibble_index / 2] |= nibble_index % 2 == 0 ? static_cast<uint8_t>(value << 4) : value;
      }
      item[digits / 2] |= negative ? kNegativeNibble : kPositiveNibble;
      return digits;
    }
    case NumericKind::kSeparateFirst:
      *out++ = negative ? '-' : '+';
      break;
    case NumericKind::kSeparateLast:
      item[digits] = negative ? '-' : '+';
      break;
    default:
      break;
  }
  // `out` is already past a leading sign here, while in the other forms it is the item's start.
  std::copy(placed, placed + digits, out);
  // Raises the zone of an ASCII digit to the one signed_digit expects: '5' is 0x35 and becomes
  // 0x45 when positive, 0x55 when negative.
  const uint8_t zone_change = negative ? 0x20 : 0x10;
  if (kind == NumericKind::kSignFirst) out[0] = static_cast<uint8_t>(out[0] + zone_change);
  if (kind == NumericKind::kSignLast) out[digits - 1] = static_cast<uint8_t>(out[digits - 1] + zone_change);
  return digits;
}

}  // namespace embsql
