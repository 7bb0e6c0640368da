// NUMVAL, NUMVAL-C and the numeric text of compiled programs: text that
// shows a number (spaces, an optional sign, digits with an optional decimal
// point, and for NUMVAL-C grouping separators and a currency string) read
// into a binary item. Malformed text gives one message and a zero result.
#include <bit>
#include <cstring>

#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {
namespace {

// The characters of one code set. The digits run from zero to zero + 9 and
// a digit's value is its low half-byte.
struct Characters {
  uint8_t space, plus, minus, zero;
};
constexpr Characters kAscii{0x20, 0x2B, 0x2D, 0x30};
constexpr Characters kEbcdic{0x40, 0x4E, 0x60, 0xF0};

struct Text {
  const uint8_t* bytes;
  int32_t length;
  bool at(int32_t i, uint8_t c) const { return i < length && bytes[i] == c; }
};

bool is_digit(uint8_t c, const Characters& set) { return static_cast<uint8_t>(c - set.zero) <= 9; }

int32_t skip(const Text& text, int32_t i, uint8_t c) {
  while (text.at(i, c)) ++i;
  return i;
}

// Spaces, an optional sign and the spaces after it.
int32_t leading_sign(const Text& text, int32_t i, const Characters& set, int32_t* sign_seen, int32_t* negative) {
  i = skip(text, i, set.space);
  if (text.at(i, set.plus) || text.at(i, set.minus)) {
    *sign_seen = 1;
    *negative = text.bytes[i] == set.minus ? 1 : 0;
    i = skip(text, i + 1, set.space);
  }
  return i;
}

// Spaces, a sign when none was seen in front (and for NUMVAL the capitals
// CR and DB), spaces: whether that is all that remains.
bool trailing_sign(const Text& text, int32_t i, const Characters& set, bool credit_debit, int32_t sign_seen,
                   int32_t* negative) {
  i = skip(text, i, set.space);
  if (!sign_seen) {
    if (text.at(i, set.plus)) {
      ++i;
    } else if (text.at(i, set.minus)) {
      *negative = 1;
      ++i;
    } else if (credit_debit && ((text.at(i, 'C') && text.at(i + 1, 'R')) || (text.at(i, 'D') && text.at(i + 1, 'B')))) {
      *negative = 1;
      i += 2;
    }
  }
  return skip(text, i, set.space) >= text.length;
}

struct NumberPart {
  uint64_t value;  // the digits read as one integer (exact up to 19 digits)
  int digits;
  int fraction;    // digits after the point
  int32_t end;     // the position after the number part
};

// Eight characters as a little-endian word: the first in the low byte.
uint64_t eight_at(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x80 * kEveryByte;
constexpr uint64_t kLowSevenBits = 0x7F * kEveryByte;

// 0x80 in each byte of x that is not zero, else 0 (no carry crosses a byte).
uint64_t nonzero_bytes(uint64_t x) { return (((x & kLowSevenBits) + kLowSevenBits) | x) & kHighBits; }

// 0x80 in each byte that is no digit of the set: its high half-byte is not
// the digits' own or its low half-byte exceeds 9.
uint64_t non_digits(uint64_t word, const Characters& set) {
  const uint64_t high = (set.zero & 0xF0) * kEveryByte;
  return nonzero_bytes(((word & 0xF0 * kEveryByte) ^ high) |
                       (((word & 0x0F * kEveryByte) + 6 * kEveryByte) & 0x10 * kEveryByte));
}

// The first n bytes of a word (n from 0 to 8).
uint64_t first_bytes(int n) { return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1; }

// The value of eight digits, the first in the low byte (only the low
// half-byte of each counts): pairs, then fours, then the eight, each step one
// multiplication.
uint32_t eight_digits_value(uint64_t word) {
  word = ((word & 0x0F * kEveryByte) * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
  return static_cast<uint32_t>(((word & 0x0000FFFF0000FFFFull) * (10000ull * 4294967296ull + 1)) >> 32);
}

// Eight characters from a digit on: how many from the first are digits and
// grouping separators that stand between two digits (separators only where
// `separators_allowed` has 0x80), how many of them are digits, and the
// digits' value. A separator that is last in the word, or the first of two
// together, ends the piece before itself: the character loop judges it.
struct Piece {
  int length;
  int digits;
  uint32_t value;
};
Piece digits_and_separators(uint64_t word, const Characters& set, uint64_t separators_allowed, uint8_t separator) {
  const uint64_t non_digit = non_digits(word, set);
  uint64_t separators = separators_allowed & non_digit & ~nonzero_bytes(word ^ (separator * kEveryByte));
  const uint64_t other = non_digit & ~separators;
  int length = other == 0 ? 8 : std::countr_zero(other) / 8;
  separators &= first_bytes(length);
  if (const uint64_t pairs = separators & (separators >> 8); pairs != 0) {
    length = std::countr_zero(pairs) / 8;
    separators &= first_bytes(length);
  }
  if ((separators >> (8 * length - 1)) != 0) {
    --length;
    separators &= first_bytes(length);
  }
  // Each separator is taken out by moving the bytes before it up by one,
  // so the digits end up together at the top of the piece.
  uint64_t digits = word & first_bytes(length);
  int count = length;
  for (; separators != 0; separators &= separators - 1, --count) {
    const int at = std::countr_zero(separators) / 8;
    digits = ((digits & first_bytes(at)) << 8) | (digits & ~first_bytes(at + 1));
  }
  return Piece{length, count, eight_digits_value(digits << (8 * (8 - length)))};
}

// Digits with an optional decimal point and grouping separators (none when
// the separator is 0). A separator is allowed only before the point, not
// first, and directly before a digit. Nothing when the part is malformed.
// One pass: from a digit with eight characters left they are taken a word
// at a time, digits and the separators between them, the digits gathered
// into one word; digits beyond the 19 a word holds only count (the caller
// refuses so many). The rest go a character at a time.
bool number_part(const Text& text, int32_t i, const Characters& set, uint8_t point, uint8_t separator,
                 NumberPart* part) {
  const uint8_t* bytes = text.bytes;
  const int32_t length = text.length;
  // The point comes before a separator of the same character.
  const uint8_t group = separator != point ? separator : 0;
  uint64_t value = 0;
  int digits = 0, digits_before_point = -1;
  const int32_t start = i;
  while (i < length) {
    const uint8_t c = bytes[i];
    if (is_digit(c, set)) {
      if (length - i >= 8) {
        // No separator after the point.
        const uint64_t allowed = group != 0 && digits_before_point < 0 ? kHighBits : 0;
        const Piece piece = digits_and_separators(eight_at(bytes + i), set, allowed, group);
        value = value * kTenTo[piece.digits] + piece.value;
        digits += piece.digits;
        i += piece.length;
        continue;
      }
      value = value * 10 + (c & 0x0F);
      ++digits;
    } else if (c == point) {
      if (digits_before_point >= 0) return false;
      digits_before_point = digits;
    } else if (separator != 0 && c == separator) {
      if (i == start || digits_before_point >= 0 || i + 1 >= length || !is_digit(bytes[i + 1], set)) return false;
    } else {
      break;
    }
    ++i;
  }
  *part = NumberPart{value, digits, digits_before_point >= 0 ? digits - digits_before_point : 0, i};
  return true;
}

// The leading part of NUMVAL and NUMVAL-C: spaces, a sign and spaces, then
// the currency string (when a character follows it) and spaces.
int32_t leading_part(const Text& text, int32_t i, const uint8_t* currency, int32_t currency_length,
                     int32_t* sign_seen, int32_t* negative) {
  i = leading_sign(text, i, kAscii, sign_seen, negative);
  if (currency_length > 0 && i + currency_length < text.length &&
      std::memcmp(text.bytes + i, currency, static_cast<size_t>(currency_length)) == 0)
    i = skip(text, i + currency_length, kAscii.space);
  return i;
}

void store(const NumberPart& part, bool negative, uint8_t* result, int32_t length, int32_t places) {
  decimal_to_binary(part.value, negative, -part.fraction, result, length, -places);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" int32_t QTR8PRPS(RCB*, const uint8_t* text, int32_t length, const uint8_t* currency,
                            int32_t currency_length, int32_t* position, int32_t* sign_seen, int32_t* negative) {
  *position = leading_part(Text{text, length}, *position, currency, currency_length, sign_seen, negative);
  return 0;
}

extern "C" int32_t QTR8PSPS(RCB*, const uint8_t* text, int32_t length, int32_t position, int32_t sign_seen,
                            int32_t* negative) {
  return trailing_sign(Text{text, length}, position, kAscii, true, sign_seen, negative) ? 0 : 1;
}

extern "C" void QTR8NVCB(PROGRAM_CONTROL_AREA* program, const NumericTextArguments* a) {
  const bool with_currency = a->separator != 0;
  const char* name = with_currency ? "NUMVAL-C" : "NUMVAL";
  const Text text{a->text, a->textLength};
  int32_t sign_seen = 0, negative = 0;
  const int32_t position =
      leading_part(text, 0, a->currency, with_currency ? a->currencyLength : 0, &sign_seen, &negative);
  NumberPart part;
  if (!number_part(text, position, kAscii, a->decimalPoint, a->separator, &part) || part.digits == 0 ||
      part.digits > 18 || !trailing_sign(text, part.end, kAscii, true, sign_seen, &negative)) {
    refuse(program->rcb, kMessageArgumentInvalid, name, a->result, a->resultLength);
    return;
  }
  store(part, negative != 0, a->result, a->resultLength, a->resultDecimalPlaces);
}

// The characters are those of the program's code set: EBCDIC for the
// EBCDIC-type code sets, ASCII for every other.
extern "C" void QTR8ACNV(PROGRAM_CONTROL_AREA* program, const CodeSetNumericTextArguments* a) {
  const Characters& set = is_ebcdic_type(program) ? kEbcdic : kAscii;
  const int limit = *a->digitLimit != 0 ? 19 : 18;
  const Text text{a->text, a->textLength};
  int32_t sign_seen = 0, negative = 0;
  const int32_t position = leading_sign(text, 0, set, &sign_seen, &negative);
  NumberPart part;
  if (!number_part(text, position, set, a->decimalPoint, a->separator, &part) || part.digits == 0 ||
      part.digits > limit || !trailing_sign(text, part.end, set, false, sign_seen, &negative)) {
    refuse(program->rcb, kMessageNumericText, nullptr, a->result, a->resultLength & 0xFFFF);
    return;
  }
  store(part, negative != 0, a->result, a->resultLength & 0xFFFF, a->resultDecimalPlaces);
}
