// Packed decimal to internal floating.
#include <cstdint>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/forms/floating_item.h"
#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

extern "C" int32_t QTR2IDIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const auto* item = static_cast<const uint8_t*>(d->source);
  // D digits occupy D / 2 + 1 bytes; for an even D the first half-byte is a
  // pad digit, read like any other.
  const int m = d->sourceDigits > 0 ? d->sourceDigits / 2 : 0;
  double sum = 0.0;
  for (int j = 0; j < m; ++j) {
    sum = sum + static_cast<double>(item[j] >> 4) * power_of_ten(2 * m - 2 * j);
    sum = sum + static_cast<double>(item[j] & 0x0F) * power_of_ten(2 * m - 2 * j - 1);
  }
  sum = sum + static_cast<double>(item[m] >> 4);
  const int sign = item[m] & 0x0F;
  if (sign == 0xD || sign == 0xB) sum = sum * -1.0;
  write_floating(d->target, target_length(*d), apply_decimal_scale(sum, d->sourceScale));
  return kConversionDone;
}
