// Zoned decimal to internal floating.
#include <cstdint>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/forms/floating_item.h"
#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

// Sums the digits as an integer, applies the sign, then scales: 31 32 43 with scale 2 gives 123,
// then 1.23.
extern "C" int32_t QTR2EDIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const auto* item = static_cast<const uint8_t*>(d->source);
  const int digits = d->sourceDigits;
  double sum = 0.0;
  // With no digits the item is not read and the result is 0.
  if (digits >= 1) {
    // Each digit is the low half-byte, whatever its zone.
    for (int i = 0; i < digits - 1; ++i)
      sum = sum + static_cast<double>(item[i] & 0x0F) * power_of_ten(digits - 1 - i);
    const uint8_t last = item[digits - 1];
    sum = sum + static_cast<double>(last & 0x0F);
    const int zone = last >> 4;
    // Zones other than these three count as positive. A zero sum with a negative zone becomes
    // -0.0.
    if (zone == 0x5 || zone == 0xD || zone == 0xB) sum = sum * -1.0;
  }
  write_floating(d->target, target_length(*d), apply_decimal_scale(sum, d->sourceScale));
  return kConversionDone;
}
