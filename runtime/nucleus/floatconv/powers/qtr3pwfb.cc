// A double raised to a 32-bit integer power by repeated squaring.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv {
namespace {

int32_t power_by_squaring(double b, int32_t n, double& result) {
  if (std::isnan(b)) {  // no defined value; keep NaN out of the program's items
    result = 0.0;
    return kPowerUndefined;
  }
  if (b == 0.0) {
    result = 0.0;
    return n <= 0 ? kPowerUndefined : kPowerDone;
  }
  if (n == 0 || b == 1.0) {
    result = 1.0;
    return kPowerDone;
  }
  if (n == 1) {
    result = b;
    return kPowerDone;
  }
  if (n == 2) {
    result = b * b;
    return kPowerDone;
  }
  if (b == -1.0) {
    result = (n & 1) ? -1.0 : 1.0;
    return kPowerDone;
  }
  // The magnitude of -2^31 is 2^31, which fits the unsigned range.
  uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  while ((m & 1) == 0) {
    b = b * b;
    m /= 2;
  }
  // A negative power of a base inside [-1, 1] is taken as 2 / (2 x b^m): the
  // doubled start belongs to the specified rounding of the result.
  double acc, num;
  if (b > 1.0 || b < -1.0 || n > 0) {
    acc = b;
    num = 1.0;
  } else {
    acc = 2.0 * b;
    num = 2.0;
  }
  for (m /= 2; m > 0; m /= 2) {
    b = b * b;
    if (m & 1) acc = acc * b;
  }
  result = n > 0 ? acc : num / acc;
  return kPowerDone;
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR3PWFB(const PROGRAM_CONTROL_AREA*, const PowerOperands* operands) {
  int32_t exponent;
  std::memcpy(&exponent, operands->exponent, sizeof exponent);
  double result;
  const int32_t status = floatconv::power_by_squaring(*operands->base, exponent, result);
  *operands->result = result;
  return status;
}
