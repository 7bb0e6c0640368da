// A double raised to a double power.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/powers/positive_base_power.h"

namespace floatconv {
namespace {

enum class ExponentKind { not_integer, even, odd };

// Whether y is an integer, and its parity, from its bits: magnitudes below 1
// are not integers, from 2^52 up there are no fraction bits, and from 2^53 up
// the units bit is always 0. An infinite y counts as odd, a NaN as no integer.
ExponentKind classify_exponent(double y) {
  if (y == 0.0) return ExponentKind::even;
  if (std::isnan(y)) return ExponentKind::not_integer;
  if (std::isinf(y)) return ExponentKind::odd;
  const uint64_t b = std::bit_cast<uint64_t>(y);
  const int e = static_cast<int>((b >> 52) & 0x7FF) - 1023;
  if (e < 0) return ExponentKind::not_integer;
  if (e > 52) return ExponentKind::even;
  const uint64_t significand = (b & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
  const int fraction_bits = 52 - e;
  if (fraction_bits > 0 && (significand & ((uint64_t{1} << fraction_bits) - 1)) != 0)
    return ExponentKind::not_integer;
  return (significand >> fraction_bits) & 1 ? ExponentKind::odd : ExponentKind::even;
}

// x86-64 computes doubles in SSE registers with 53-bit significands; there is
// no wider precision setting to switch, as on a stack-based floating unit.
int32_t power(double a, double b, double& result) {
  if (std::isnan(a) || std::isnan(b)) {  // no defined value
    result = 0.0;
    return kPowerUndefined;
  }
  if (a > 0.0) {
    result = positive_base_power(a, b);
    return kPowerDone;
  }
  if (a == 0.0) {
    result = 0.0;
    return b > 0.0 ? kPowerDone : kPowerUndefined;
  }
  switch (classify_exponent(b)) {
    case ExponentKind::not_integer:
      result = 0.0;
      return kPowerUndefined;
    case ExponentKind::odd:
      result = -positive_base_power(-a, b);
      return kPowerDone;
    case ExponentKind::even:
      result = positive_base_power(-a, b);
      return kPowerDone;
  }
  return kPowerDone;
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR3PWFF(const PROGRAM_CONTROL_AREA*, const PowerOperands* operands) {
  double exponent;
  std::memcpy(&exponent, operands->exponent, sizeof exponent);
  double result;
  int32_t status = floatconv::power(*operands->base, exponent, result);
  if (std::isnan(result)) {  // 1 ** infinity has no defined value either
    result = 0.0;
    status = kPowerUndefined;
  }
  *operands->result = result;
  return status;
}
