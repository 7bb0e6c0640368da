// Internal floating to external floating.
#include <bit>
#include <cstdint>

#include "runtime/nucleus/floatconv/external_floating/external_floating_output.h"
#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/forms/floating_item.h"

namespace floatconv {
namespace {

// floor(k x log10 2) for k = 0 .. 50: the decimal powers that a binary
// exponent step of k can take without overshooting.
constexpr int kDecimalForBinary[51] = {
    0, 0, 0, 0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,
    5, 5, 5, 6,  6,  6,  6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  9,
    10, 10, 10, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15};

// The magnitude is brought to about 2^50 .. 2^57, where its integer part
// carries 14 to 18 significant digits; 1073 is the biased exponent of 2^50.
constexpr int kTargetExponent = 1073;
constexpr int kHighestExponent = 1076;
constexpr int kStep = 50;
constexpr double kTenTo15 = 1e15;

constexpr double k2p31 = 2147483648.0;
constexpr double k2p32 = 4294967296.0;
constexpr uint64_t kLargestSigned64 = 0x7FFFFFFFFFFFFFFFull;

int biased_exponent(double a) {
  return static_cast<int>((std::bit_cast<uint64_t>(a) >> 52) & 0x7FF);
}

double power10(int p) {
  constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return kPowers[p];
}

// The integer digits of a positive normal `a` and the power of ten of the last.
DigitString scaled_digits(double a, bool negative) {
  const int b = biased_exponent(a);
  const bool up = b < kTargetExponent;
  const int s = up ? kTargetExponent - b : b - kTargetExponent;
  int g = 0;
  if (s > 0) {
    int r = s % kStep;
    if (r == 0) r = kStep;
    const int p = kDecimalForBinary[r];
    a = up ? a * power10(p) : a / power10(p);
    const int q = (s - 1) / kStep;
    for (int i = 0; i < q; ++i) a = up ? a * kTenTo15 : a / kTenTo15;
    g = 15 * q + p;
  }
  for (int e = biased_exponent(a); e > kHighestExponent; e = biased_exponent(a)) {
    const int excess = e - kHighestExponent;
    const int p = kDecimalForBinary[excess < kStep ? excess : kStep];
    if (p == 0) break;
    a = a / power10(p);
    g = up ? g - p : g + p;
  }
  a = a + 0.5;
  uint64_t m;
  if (a < k2p32 || a / k2p32 < k2p31)
    m = static_cast<uint64_t>(a);  // exact: 32-bit halves truncate exactly
  else
    m = kLargestSigned64;
  return make_digit_string(m, 19, up ? -g : g, negative);
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2IFEF(const PROGRAM_CONTROL_AREA* control,
                            const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const FloatingSource in = read_floating(d->source, source_length(*d));
  switch (in.kind) {
    case FloatingClass::invalid:
      write_special_external_floating(control, *d, SpecialOutput::invalid, in.negative);
      return kConversionSizeError;
    case FloatingClass::zero:
      write_special_external_floating(control, *d, SpecialOutput::zero, false);
      return kConversionDone;
    case FloatingClass::finite:
      break;
  }
  write_external_floating(control, *d, scaled_digits(in.magnitude, in.negative));
  return kConversionDone;
}
