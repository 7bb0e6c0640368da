// LOG and LOG10: the binary exponent plus a rational approximation of the
// base-2 logarithm of the mantissa (1 <= m < 2), scaled to the base.
#include "runtime/nucleus/intrinsics/math/elementary.h"

namespace intrinsics {
namespace {

// The base-2 logarithm of x > 0.
double binary_logarithm(double x) {
  const uint32_t h = high_word(x);
  const int32_t e = static_cast<int32_t>(h >> 20) - 1023;
  const double m = from_words((h & 0x000FFFFFu) | 0x3FF00000u, low_word(x));
  const int j = m > 1.4142135623730951 ? 1 : 0;
  const double t = j == 0 ? 1.0 : 2.0;
  const double s = (m - t) / (m + t);
  const double g = s * s;
  const double p = ((0.6071968828808272 * g + -13.910518143628991) * g + 44.7070260099784) * g + -34.69248966691957;
  const double q = ((g + -8.917020769616316) * g + 19.502108081556713) * g + -12.023500699615168;
  const double r = s * p / q;
  return (r + j) + e;
}

DoubleResult logarithm(double x, double scale) {
  if (x <= 0) return {0.0, kMessageDomain};
  return {binary_logarithm(x) * scale, 0};
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8DLOG(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  deliver(program, a, "LOG", logarithm(*a->argument, 0.6931471805599453));
}

extern "C" void QTR8DL10(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  deliver(program, a, "LOG10", logarithm(*a->argument, 0.3010299956639812));
}
