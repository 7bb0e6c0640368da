// ASIN, ACOS and ATAN: a reduction to a small argument and a rational
// approximation.
#include "runtime/nucleus/intrinsics/math/elementary.h"

namespace intrinsics {
namespace {

// ASIN(x), or nothing when |x| > 1.
bool arcsine(double x, double* v) {
  const double y = x < 0 ? -x : x;
  if (y > 1) return false;
  double z = y, a = 0, b = 1;
  // Above 0.5 the identity asin(y) = pi/2 - 2 asin(sqrt((1 - y) / 2)) brings the argument back to
  // 0.5 or less, and the negative z carries the minus sign. For y = 0.75, g is 0.125 and z about
  // -0.354.
  if (y > 0.5) {
    const double g = (1 - y) * 0.5;
    // square_root requires an argument above 0, so x = 1 or -1, where g is 0, bypasses it and
    // gives exactly kHalfPi in size.
    z = g == 0 ? 0.0 : -square_root(g);
    a = kHalfPi;
    b = 2;
  }
  const double g = z * z;
  const double p = ((((-36.14865188962729 * g + 499.08766168719734) * g + -1903.7569116989648) * g +
                     2705.8690409473606) * g + -1282.826424315296);
  const double q = (((((g + -75.41145440473538) * g + 719.7407185868683) * g + -2294.1571707091516) * g +
                     2919.673444999914) * g + -1282.826424315296);
  const double r = z * p / q;
  *v = b * r + a;
  if (x < 0) *v = -*v;
  return true;
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8DASN(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  DoubleResult r{0.0, 0};
  if (!arcsine(*a->argument, &r.value)) r.message = kMessageInverseDomain;
  deliver(program, a, "ASIN", r);
}

extern "C" void QTR8DACN(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  DoubleResult r{0.0, 0};
  double v;
  // On failure arcsine leaves v unset, so v is read only after success.
  if (arcsine(*a->argument, &v))
    r.value = kHalfPi - v;
  else
    r.message = kMessageInverseDomain;
  deliver(program, a, "ACOS", r);
}

extern "C" void QTR8DATN(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  const double x = *a->argument;
  double y = x < 0 ? -x : x;
  double offset = 0;
  // The limits are tan(pi/8) and tan(3 pi/8). Either substitution leaves y within about -0.414 to
  // 0.414, and offset adds back the angle taken out. For x = 1, y becomes 0 and the result is
  // kQuarterPi.
  if (y > 0.41421356237309503) {
    if (y > 2.414213562373095) {
      offset = kHalfPi;
      y = -1 / y;
    } else {
      offset = kQuarterPi;
      y = (y - 1) / (y + 1);
    }
  }
  const double g = y * y;
  const double p = ((((0.15897424298721594 * g + 6.660570672538357) * g + 40.969142368719226) * g +
                     77.47736116572553) * g + 44.54111198977963);
  const double q = ((((g + 15.503946793690071) * g + 62.8357194693352) * g + 92.32439849565195) * g +
                    44.54111198977963);
  const double r = y * p / q + offset;
  deliver(program, a, "ATAN", DoubleResult{x >= 0 ? r : -r, 0});
}
