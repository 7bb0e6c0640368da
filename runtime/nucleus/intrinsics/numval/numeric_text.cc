// NUMVAL, NUMVAL-C and the numeric text of compiled programs: text that
// shows a number (spaces, an optional sign, digits with an optional decimal
// point, and for NUMVAL-C grouping separators and a currency string) read
// into a binary item. Malformed text gives one message and a zero result.
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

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

bool is_digit(uint8_t c, const Characters& set) { return c >= set.zero && c <= set.zero + 9; }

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
  WorkNumber value;  // exponent minus the digits after the point
  int digits;
  int32_t end;       // the position after the number part
};

// Digits with an optional decimal point and grouping separators (none when
// the separator is 0). A separator is allowed only before the point, not
// first, and directly before a digit. Nothing when the part is malformed.
bool number_part(const Text& text, int32_t i, const Characters& set, uint8_t point, uint8_t separator,
                 NumberPart* part) {
  WorkNumber x = work_number(0, 0);
  int digits = 0, fraction = 0;
  bool point_seen = false;
  const int32_t start = i;
  for (; i < text.length; ++i) {
    const uint8_t c = text.bytes[i];
    if (is_digit(c, set)) {
      QTR8MX10(nullptr, &x);
      x = add(x, work_number(c & 0x0F, 0));
      ++digits;
      if (point_seen) ++fraction;
    } else if (c == point) {
      if (point_seen) return false;
      point_seen = true;
    } else if (separator != 0 && c == separator) {
      if (i == start || point_seen || i + 1 >= text.length || !is_digit(text.bytes[i + 1], set)) return false;
    } else {
      break;
    }
  }
  x.exponent = -fraction;
  *part = NumberPart{x, digits, i};
  return true;
}

void store(const WorkNumber& x, bool negative, uint8_t* result, int32_t length, int32_t places) {
  work_to_binary(negative ? intrinsics::negate(x) : x, result, length, -places);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" int32_t QTR8PRPS(RCB*, const uint8_t* text, int32_t length, const uint8_t* currency,
                            int32_t currency_length, int32_t* position, int32_t* sign_seen, int32_t* negative) {
  const Text t{text, length};
  int32_t i = leading_sign(t, *position, kAscii, sign_seen, negative);
  if (currency_length > 0 && i + currency_length < length) {
    bool equal = true;
    for (int32_t k = 0; k < currency_length && equal; ++k) equal = text[i + k] == currency[k];
    if (equal) i = skip(t, i + currency_length, kAscii.space);
  }
  *position = i;
  return 0;
}

extern "C" int32_t QTR8PSPS(RCB*, const uint8_t* text, int32_t length, int32_t position, int32_t sign_seen,
                            int32_t* negative) {
  return trailing_sign(Text{text, length}, position, kAscii, true, sign_seen, negative) ? 0 : 1;
}

extern "C" void QTR8NVCB(PROGRAM_CONTROL_AREA* program, const NumericTextArguments* a) {
  const bool with_currency = a->separator != 0;
  const char* name = with_currency ? "NUMVAL-C" : "NUMVAL";
  int32_t position = 0, sign_seen = 0, negative = 0;
  QTR8PRPS(program->rcb, a->text, a->textLength, a->currency, with_currency ? a->currencyLength : 0, &position,
           &sign_seen, &negative);
  NumberPart part;
  if (!number_part(Text{a->text, a->textLength}, position, kAscii, a->decimalPoint, a->separator, &part) ||
      part.digits == 0 || part.digits > 18 ||
      QTR8PSPS(program->rcb, a->text, a->textLength, part.end, sign_seen, &negative) != 0) {
    refuse(program->rcb, kMessageArgumentInvalid, name, a->result, a->resultLength);
    return;
  }
  store(part.value, negative != 0, a->result, a->resultLength, a->resultDecimalPlaces);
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
  store(part.value, negative != 0, a->result, a->resultLength & 0xFFFF, a->resultDecimalPlaces);
}
