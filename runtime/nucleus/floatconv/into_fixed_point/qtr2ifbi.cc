// Internal floating to binary, rounded half up.
#include "runtime/nucleus/floatconv/forms/binary_item.h"
#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/into_fixed_point/rounded_integer.h"

namespace floatconv {
namespace {

// 10^38 - 1 is the largest all-nines value below 2^127, so it still fits a signed 16-byte item;
// the power tables end at 38 too.
constexpr int kMaxBinaryDigits = 38;

double saturation_threshold(uint8_t width_code) {
  switch (width_code) {
    case BI_WIDTH_12: return 1e28;
    case BI_WIDTH_16: return 1e38;
    default: return 1e18;
  }
}

// Negation modulo 2^128 gives the two's complement pattern, whose low bytes are also right for
// narrower widths: 15 negated ends in FFF1.
uint128 with_sign(uint128 magnitude, bool negative) {
  return negative ? uint128(0) - magnitude : magnitude;
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2IFBI(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const int digits = d->targetDigits > kMaxBinaryDigits ? kMaxBinaryDigits : d->targetDigits;
  const uint128 largest = largest_of_digits(digits);
  const FixedPointTarget target{d->targetScale, digits, saturation_threshold(d->targetType),
                                largest};
  const RoundedInteger r = round_to_integer(d->source, source_length(*d), target);
  switch (r.kind) {
    case RoundedInteger::zero:
      write_binary(d->target, d->targetType, 0);
      break;
    case RoundedInteger::value:
      // Can also run with a size error, when the source is under the threshold: 99999.6 with 5
      // digits stores 100000 whole.
      write_binary(d->target, d->targetType, with_sign(r.magnitude, r.negative));
      break;
    case RoundedInteger::saturated:
      write_binary(d->target, d->targetType, with_sign(largest, r.negative));
      break;
  }
  return r.size_error ? kConversionSizeError : kConversionDone;
}
