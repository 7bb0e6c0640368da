// Doubles and external floating items to and from work numbers.
#include <cstring>
#include <initializer_list>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The double's text from floatconv: sign, one digit, point, 15 digits, "E",
// exponent sign, two digits (both signs written), in ASCII.
constexpr int kTextCapacity = 50;
constexpr int16_t kFractionDigits = 15;
constexpr int8_t kMantissaPositions = 17;

void format_double(double value, char* text) {
  static const PROGRAM_CONTROL_AREA ascii_program{};  // code set 0: ASCII-type text
  NumericOperandDescriptor descriptor{};
  descriptor.source = &value;
  set_source_length(descriptor, 8);
  descriptor.target = text;
  descriptor.targetScale = kFractionDigits;
  descriptor.targetDigits = kMantissaPositions;
  descriptor.targetType = EF_POINT;
  QTR2IFEF(&ascii_program, &descriptor);
}

}  // namespace

WorkNumber double_to_work(double value) {
  char text[kTextCapacity + 1] = {};
  format_double(value, text);
  const auto* c = reinterpret_cast<const uint8_t*>(text);
  int i = 0;
  bool negative = false;
  if (c[0] != 0 && !is_digit(c[0])) {
    negative = c[0] == '-';
    i = 1;
  }
  Wide m{};
  int64_t exponent = 0;
  bool in_fraction = false;
  for (; i < kTextCapacity && c[i] != 0; ++i) {
    if (c[i] == '.') {
      in_fraction = true;
    } else if (c[i] == 'E') {
      ++i;
      const bool negative_exponent = c[i] == '-';
      int written = 0;
      for (++i; i < kTextCapacity && is_digit(c[i]); ++i) written = written * 10 + (c[i] - '0');
      exponent += negative_exponent ? -written : written;
      break;
    } else {
      m = add(multiply_small(m, 10), Wide{{static_cast<uint64_t>(c[i] & 0x0F), 0, 0}});
      if (in_fraction) --exponent;
    }
  }
  return packed_work_number(negative ? intrinsics::negate(m) : m, wrap_exponent(exponent));
}

double work_to_double(const WorkNumber& x) {
  const Wide m = unpack(x);
  const Wide a = magnitude(m);
  uint16_t limbs[kWorkLimbs];
  for (int i = 0; i < kWorkLimbs; ++i) limbs[i] = static_cast<uint16_t>(a.w[i / 4] >> (16 * (i % 4)));
  constexpr double k2p16 = 65536.0;
  constexpr double k2p32 = k2p16 * k2p16;
  constexpr double k2p48 = k2p32 * k2p16;
  constexpr double k2p64 = k2p32 * k2p32;
  constexpr double k2p80 = k2p64 * k2p16;
  constexpr double k2p96 = k2p64 * k2p32;
  double d = 0.0;
  for (int top : {11, 5}) {
    d = limbs[top] * k2p80 + d * k2p96;
    d = d + limbs[top - 1] * k2p64;
    d = d + limbs[top - 2] * k2p48;
    d = d + limbs[top - 3] * k2p32;
    d = d + limbs[top - 4] * k2p16;
    d = d + limbs[top - 5];
  }
  d = d * power_of_ten(x.exponent);
  return intrinsics::is_negative(m) ? -d : d;
}

// The decimal point does not count digits: the caller's exponent carries the
// mantissa's decimal places. The mantissa is read up to length - 2, so the
// exponent digits are the item's last two characters. A character the walk
// would take from beyond the item counts as "0".
double external_floating_to_double(const uint8_t* item, int length, int32_t exponent) {
  auto at = [&](int i) -> uint8_t { return i < length ? item[i] : '0'; };
  int i = 0;
  bool negative = false;
  if (length > 0 && !is_digit(item[0])) {
    negative = item[0] == '-';
    i = 1;
  }
  int64_t e = exponent;
  double d = 0.0;
  while (i < length - 2) {
    const uint8_t c = item[i];
    if (c == ',' || c == '.') {
      ++i;
    } else if (c == 'E') {
      bool negative_exponent = false;
      int first = i + 1;
      if (!is_digit(at(first))) {
        negative_exponent = at(first) == '-';
        ++first;
      }
      const int value = 10 * (at(first) & 0x0F) + (at(first + 1) & 0x0F);
      e += negative_exponent ? -value : value;
      i = first;
    } else {
      d = d * 10.0 + (c & 0x0F);
      ++i;
    }
  }
  d = d * power_of_ten(wrap_exponent(e));
  return negative ? -d : d;
}

}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8FTOX(RCB*, double value, WorkNumber* x) { *x = double_to_work(value); }

extern "C" void QTR8XTOF(RCB*, const WorkNumber* x, double* result) { *result = work_to_double(*x); }

extern "C" void QTR8DTOF(RCB*, const uint8_t* item, int32_t length, int32_t exponent, double* result) {
  *result = external_floating_to_double(item, length, exponent);
}
