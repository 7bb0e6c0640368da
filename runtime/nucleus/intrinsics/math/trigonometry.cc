// SIN, COS and TAN. Small arguments go straight to a polynomial; larger ones
// are reduced to a fraction f of a quarter period (|f| <= 0.5) and its
// quadrant, with 2/pi split in two parts so that the product keeps its
// precision.
#include "runtime/nucleus/intrinsics/math/elementary.h"

namespace intrinsics {
namespace {

constexpr double kSinCosLimit = 3530000000000000.0;
constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 x 2^52

// sin(y) and cos(y) for |y| <= pi/4.
double small_sine(double y) {
  const double g = y * y;
  return ((((((1.5894136371952154e-10 * g + -2.5050705846378875e-08) * g + 2.7557313299015054e-06) * g +
             -0.0001984126982840213) * g + 0.008333333333320002) * g + -0.16666666666666616) * g) * y + y;
}
double small_cosine(double y) {
  const double g = y * y;
  return (((((((-1.1353387007200546e-11 * g + 2.087558253975872e-09) * g + -2.75573130991395e-07) * g +
              2.4801587283886827e-05) * g + -0.0013888888888861108) * g + 0.04166666666666645) * g + -0.5) * g +
          1);
}

struct Reduced {
  double f;      // the remaining fraction of a quarter period
  double sq;     // sin(f pi/2)
  double cq;     // cos(f pi/2)
  int32_t n;     // the number of quarter periods
  int quadrant;  // n mod 4
};

Reduced reduce(double t) {
  const double t_high = from_words(high_word(t), low_word(t) & 0xFC000000u);
  const double p = t_high * 0.6366197615861893;
  const double q = (t - t_high) * 0.6366197615861893 + t * 1.0781392073056004e-08;
  const double s = p + q;
  const double e = (p - s) + q;
  const double m = s + kRoundingShift;
  Reduced r;
  r.n = static_cast<int32_t>(low_word(m));
  r.f = (kRoundingShift - m) + s + e;
  r.quadrant = r.n & 3;
  const double g = r.f * r.f;
  r.sq = ((((((5.633721010652508e-08 * g + -3.598641754436864e-06) * g + 0.00016044115029164807) * g +
             -0.0046817541322824174) * g + 0.07969262624603957) * g + -0.6459640975062443) * g +
          0.5707963267948967) * r.f + r.f;
  r.cq = (((((((-6.321260972435859e-09 * g + 4.710609762657821e-07) * g + -2.520203677169434e-05) * g +
              0.0009192602741833661) * g + -0.020863480763311227) * g + 0.2536695079010467) * g +
           -1.2337005501361697) * g + 1);
  return r;
}

DoubleResult sine(double x) {
  const double a = x < 0 ? -x : x;
  if (a <= kQuarterPi) return {small_sine(x), 0};
  if (a <= kHalfPi) {
    const double c = small_cosine(a - kHalfPi);
    return {x < 0 ? -c : c, 0};
  }
  if (a >= kSinCosLimit) return {0.0, kMessageTrigonometricRange};
  const Reduced r = reduce(x);
  const double by_quadrant[4] = {r.sq, r.cq, -r.sq, -r.cq};
  return {by_quadrant[r.quadrant], 0};
}

DoubleResult cosine(double x) {
  const double a = x < 0 ? -x : x;
  if (a <= kQuarterPi) return {small_cosine(a), 0};
  if (a <= kHalfPi) return {small_sine(kHalfPi - a), 0};
  if (a >= kSinCosLimit) return {0.0, kMessageTrigonometricRange};
  const Reduced r = reduce(a);
  const double by_quadrant[4] = {r.cq, -r.sq, -r.cq, r.sq};
  return {by_quadrant[r.quadrant], 0};
}

DoubleResult tangent(double x) {
  const double a = x < 0 ? -x : x;
  if (a <= kHalfPi) {
    auto p = [](double g) {
      return ((0.03590167904451251 * g + -13.460995951974642) * g + 615.4218148175672) * g + -4797.358651293468;
    };
    auto q = [](double g) {
      return ((g + -111.99363086208179) * g + 2214.5413652487096) * g + -4797.358651293468;
    };
    if (a <= kQuarterPi) {
      const double g = x * x;
      return {x * p(g) / q(g), 0};
    }
    const double y = x >= 0 ? kHalfPi - x : -x - kHalfPi;
    if (y == 0) return {0.0, kMessageDomain};
    const double g = y * y;
    return {q(g) / (y * p(g)), 0};
  }
  const Reduced r = reduce(x);
  const double g = r.f * r.f;
  const double p = ((0.05639422556888957 * g + -8.56953617878703) * g + 158.78638281224713) * g + -501.65229386830146;
  const double q = ((g + -45.3893089573967) * g + 363.7510777265228) * g + -319.3617691301131;
  if ((r.n & 1) == 0) return {r.f * p / q, 0};
  // f is exactly 0 only when the second part of the split adds nothing,
  // which a finite non-zero argument hardly reaches; kept for the pole.
  if (r.f == 0) return {0.0, kMessageDomain};
  return {-q / (r.f * p), 0};
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8DSIN(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  deliver(program, a, "SIN", sine(*a->argument));
}

extern "C" void QTR8DCOS(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  deliver(program, a, "COS", cosine(*a->argument));
}

extern "C" void QTR8DTAN(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  deliver(program, a, "TAN", tangent(*a->argument));
}
