#include "runtime/nucleus/floatconv/into_fixed_point/rounded_integer.h"

#include "runtime/nucleus/floatconv/forms/floating_item.h"

namespace floatconv {
namespace {

// Taking the integer 32 bits at a time with truncating floating divisions
// (64, then 96, then 128 bits) is exact at every step, so the integer is
// exactly trunc(y) wherever the 128-bit form holds it, that is below 2^127;
// only beyond that does the target's overflow value stand in.
constexpr double k2p127 = 170141183460469231731687303715884105728.0;

}  // namespace

RoundedInteger round_to_integer(const void* source, int32_t source_length,
                                const FixedPointTarget& target) {
  const FloatingSource in = read_floating(source, source_length);
  RoundedInteger out{RoundedInteger::zero, in.negative, false, 0};
  if (in.kind == FloatingClass::invalid) {
    out.kind = RoundedInteger::saturated;
    out.size_error = true;
    return out;
  }
  const double a = in.magnitude;
  if (in.kind == FloatingClass::zero || a == 0.0) return out;

  const double x = apply_decimal_scale(a, -target.scale);
  const double y = x + 0.5;  // half up: the integer part is the rounded magnitude
  const int digits = target.digits < 0 ? 0 : target.digits;
  if (y >= power_of_ten(digits)) {
    out.size_error = true;
    if (a >= target.saturation_threshold) {
      out.kind = RoundedInteger::saturated;
      return out;
    }
  }
  out.kind = RoundedInteger::value;
  out.magnitude = y < k2p127 ? static_cast<uint128>(y) : target.beyond_127_bits;
  return out;
}

void decimal_digits(uint128 value, char* out, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  }
}

}  // namespace floatconv
