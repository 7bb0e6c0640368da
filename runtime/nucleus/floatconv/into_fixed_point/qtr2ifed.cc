// Internal floating to zoned decimal, rounded half up.
#include <cstring>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/into_fixed_point/rounded_integer.h"
#include "runtime/nucleus/floatconv/forms/zoned_item.h"

namespace floatconv {
namespace {

// The integer is formed as 19 decimal digits; a longer target gets zeros in
// front of them.
constexpr int kFormedDigits = 19;
constexpr int kMaxItemDigits = 127;

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2IFED(const PROGRAM_CONTROL_AREA* control,
                            const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const int digits = d->targetDigits < 0 ? 0 : d->targetDigits;
  const FixedPointTarget target{d->targetScale, digits, 1e18, largest_of_digits(38)};
  const RoundedInteger r = round_to_integer(d->source, source_length(*d), target);

  char text[kMaxItemDigits];
  std::memset(text, '0', sizeof text);
  bool negative = false;
  switch (r.kind) {
    case RoundedInteger::zero:
      break;
    case RoundedInteger::value: {
      const int formed = digits < kFormedDigits ? digits : kFormedDigits;
      decimal_digits(r.magnitude, text + digits - formed, formed);
      negative = r.negative;
      break;
    }
    case RoundedInteger::saturated:
      std::memset(text, '9', digits);
      negative = r.negative;
      break;
  }
  write_zoned(control, d->target, text, digits, negative);
  return r.size_error ? kConversionSizeError : kConversionDone;
}
