// Binary to external floating.
#include "runtime/nucleus/floatconv/forms/binary_item.h"
#include "runtime/nucleus/floatconv/external_floating/external_floating_output.h"
#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv {
namespace {

// Digits generated for each width: enough for the largest magnitude.
int digit_string_width(uint8_t width_code) {
  switch (width_code) {
    case BI_WIDTH_12: return 29;
    case BI_WIDTH_16: return 39;
    default: return 19;
  }
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2BIEF(const PROGRAM_CONTROL_AREA* control,
                            const NumericOperandDescriptor* d) {
  using namespace floatconv;
  // The most negative value of a width is shown with its true magnitude
  // (2^63, 2^95, 2^127), which the unsigned digit string holds.
  const int128 value = read_binary(d->source, d->sourceType);
  const DigitString digits = make_digit_string(
      magnitude_of(value), digit_string_width(d->sourceType), -d->sourceScale, value < 0);
  write_external_floating(control, *d, digits);
  return kConversionDone;
}
