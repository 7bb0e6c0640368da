/*
 * Turns a decimal digit string into an external floating item. The item is laid out in ASCII in a
 * local buffer, and one store at the end translates it for EBCDIC-type programs and copies n + 5
 * bytes to the target. Ordinary values are normalized and rounded first; zeros and exponents
 * beyond two digits leave that path for the special layouts, which callers can also ask for
 * directly. A negative n returns with the target untouched.
 */
#include "runtime/nucleus/floatconv/external_floating/external_floating_output.h"

#include <algorithm>
#include <cstring>

#include "runtime/nucleus/floatconv/forms/code_set.h"
#include "runtime/nucleus/floatconv/external_floating/external_floating_input.h"

namespace floatconv {
namespace {

constexpr int kMaxExponent = 99;

// The item being built, in ASCII form. Mantissa writes outside positions
// 1 .. n are dropped, so that no descriptor can make the formatter write
// outside the target.
class ItemBuilder {
 public:
  explicit ItemBuilder(const NumericOperandDescriptor& d)
      : n_(d.targetDigits),
        fraction_(d.targetScale),
        flags_(d.targetType),
        integer_(integer_places(n_, fraction_, flags_)) {
    // Mantissa places that get no digit keep this "0", which is what pads 123 to 1230.00.
    std::memset(text_, '0', sizeof text_);
    text_[n_ + 1] = 'E';
  }

  int mantissa_positions() const { return n_; }
  int integer_digits() const { return integer_; }
  int fraction_digits() const { return fraction_; }
  bool has_point() const { return (flags_ & EF_POINT) != 0; }

  void mantissa_sign(bool negative) {
    text_[0] = negative ? '-' : (flags_ & EF_PLUS_AS_SPACE) ? ' ' : '+';
  }
  void put(int position, char c) {
    if (position >= 1 && position <= n_) text_[position] = c;
  }
  void fill_mantissa(char c) {
    for (int p = 1; p <= n_; ++p) text_[p] = c;
  }
  // Has to come after fill_mantissa, which also covers the point's place.
  void point() {
    if (has_point()) put(integer_ + 1, (flags_ & EF_COMMA_POINT) ? ',' : '.');
  }
  // |exponent| must be at most 99.
  void exponent(int e) {
    if (e < 0) {
      text_[n_ + 2] = '-';
      e = -e;
    } else {
      text_[n_ + 2] = (flags_ & EF_EXP_PLUS_AS_SPACE) ? ' ' : '+';
    }
    text_[n_ + 3] = static_cast<char>('0' + e / 10);
    text_[n_ + 4] = static_cast<char>('0' + e % 10);
  }
  void store(const PROGRAM_CONTROL_AREA* control, void* target) {
    auto* bytes = reinterpret_cast<uint8_t*>(text_);
    if (is_ebcdic_type(control)) external_floating_to_ebcdic(bytes, n_ + 5);
    std::memcpy(target, bytes, n_ + 5);
  }

 private:
  int n_;
  int fraction_;
  uint8_t flags_;
  int integer_;
  // n comes from a signed byte, so it is at most 127 and n + 5 bytes fit.
  char text_[127 + 5];
};

// A true zero drops the sign while an underflow keeps it, so a tiny negative value shows as "-"
// and zeros.
void write_special(ItemBuilder& item, SpecialOutput kind, bool negative) {
  switch (kind) {
    case SpecialOutput::zero:
      item.mantissa_sign(false);
      item.fill_mantissa('0');
      item.exponent(0);
      break;
    case SpecialOutput::invalid:
    case SpecialOutput::overflow:
      item.mantissa_sign(negative);
      item.fill_mantissa('9');
      item.exponent(kMaxExponent);
      break;
    case SpecialOutput::underflow:
      item.mantissa_sign(negative);
      item.fill_mantissa('0');
      item.exponent(0);
      break;
  }
  item.point();
}

}  // namespace

DigitString make_digit_string(uint128 value, int width, int last_exponent, bool negative) {
  DigitString s{};
  s.width = width;
  s.last_exponent = last_exponent;
  s.negative = negative;
  // Digits come out last first, and any beyond width are lost; 12345 with width 19 gets fourteen
  // leading zeros.
  for (int i = width - 1; i >= 0; --i) {
    s.digits[i] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  }
  return s;
}

void write_special_external_floating(const PROGRAM_CONTROL_AREA* control,
                                     const NumericOperandDescriptor& d, SpecialOutput kind,
                                     bool negative) {
  if (d.targetDigits < 0) return;
  ItemBuilder item(d);
  write_special(item, kind, negative);
  item.store(control, d.target);
}

void write_external_floating(const PROGRAM_CONTROL_AREA* control,
                             const NumericOperandDescriptor& d, const DigitString& value) {
  if (d.targetDigits < 0) return;
  ItemBuilder item(d);
  const int w = value.width;
  // digits[1 .. w] hold the string; digits[0] is a leading zero that a carry
  // out of the first digit can turn into "1".
  char digits[kMaxDigitString + 1];
  digits[0] = '0';
  std::memcpy(digits + 1, value.digits, w);
  auto at = [&](int index) -> char& { return digits[index + 1]; };

  int z = 0;
  while (z < w && at(z) == '0') ++z;
  if (z == w) {
    write_special(item, SpecialOutput::zero, false);
    item.store(control, d.target);
    return;
  }

  const int integer = item.integer_digits();
  // The sum equals n less the point's place, so it is negative only for n = 0 with a point.
  const int positions = std::max(integer + item.fraction_digits(), 0);  // K
  // This exponent puts the first significant digit in the first mantissa place: 123.45 arrives as
  // 12345 with last exponent -2, and one integer digit gives 5 - 2 - 1 = 2, so 1.2345E+02.
  int exponent = (w - z) + value.last_exponent - integer;               // E
  int count;                                                            // L
  if (w - z > positions) {
    // Only the first dropped digit decides the rounding. 9999 cut to three digits turns its nines
    // into zeros, and the carry takes the leading zero before them, giving 100 with the exponent
    // raised from 3 to 4.
    if (at(z + positions) >= '5') {
      int i = z + positions - 1;
      while (i >= z && at(i) == '9') at(i--) = '0';
      if (i >= z) {
        ++at(i);
      } else if (z > 0) {
        at(--z) = '1';  // the carry reaches a leading zero
        ++exponent;
      } else {
        at(0) = '1';  // all nines: "1" followed by zeros
        ++exponent;
      }
    }
    count = positions;
  } else {
    count = w - z;
  }

  // Tested after rounding, because a carry can lift 99 to 100.
  if (exponent > kMaxExponent || exponent < -kMaxExponent) {
    write_special(item, exponent > 0 ? SpecialOutput::overflow : SpecialOutput::underflow,
                  value.negative);
    item.store(control, d.target);
    return;
  }

  item.mantissa_sign(value.negative);
  // With a point, fraction digits move one place right to leave position integer + 1 free: 12345
  // with one integer digit fills positions 1 and 3 to 6.
  if (!item.has_point()) {
    for (int i = 0; i < count; ++i) item.put(1 + i, at(z + i));
  } else if (w - z <= integer) {
    for (int i = 0; i < w - z; ++i) item.put(1 + i, at(z + i));
  } else if (integer > 0) {
    for (int i = 0; i < integer; ++i) item.put(1 + i, at(z + i));
    if (item.fraction_digits() > 0)
      for (int i = integer; i < count; ++i) item.put(2 + i, at(z + i));
  } else if (integer == 0) {
    for (int i = 0; i < count; ++i) item.put(2 + i, at(z + i));
  }
  item.point();
  item.exponent(exponent);
  item.store(control, d.target);
}

}  // namespace floatconv
