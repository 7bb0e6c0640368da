#include "runtime/nucleus/floatconv/external_floating/external_floating_input.h"

#include <cstring>

#include "runtime/nucleus/floatconv/forms/code_set.h"

namespace floatconv {
namespace {

// The largest item: 127 mantissa positions and five more.
constexpr int kMaxItemBytes = 127 + 5;
// Exponent digits are read as 10 x c1 + c2 - 528 from their character codes,
// which is the two-digit number when both are ASCII digits.
constexpr int kExponentBias = 10 * '0' + '0';

}  // namespace

ExternalFloatingInput read_external_floating(const PROGRAM_CONTROL_AREA* control,
                                             const void* source, int n) {
  if (n < 0) n = 0;
  const int length = n + 5;
  uint8_t copy[kMaxItemBytes];
  const auto* item = static_cast<const uint8_t*>(source);
  if (is_ebcdic_type(control)) {
    external_floating_from_ebcdic(item, copy, length);
    item = copy;
  }

  ExternalFloatingInput in{};
  in.negative = item[0] == '-';
  for (int pos = 1; pos <= n && in.count < kMaxMantissaDigits; ++pos) {
    const uint8_t c = item[pos];
    if (c == '.' || c == ',') continue;
    in.digits[in.count++] = c;
  }
  while (in.leading_zeros < in.count && in.digits[in.leading_zeros] == '0') ++in.leading_zeros;
  in.all_zero = in.leading_zeros == in.count;

  // Position n + 1 is taken as "E" whatever it holds.
  const int magnitude = 10 * item[n + 3] + item[n + 4] - kExponentBias;
  in.exponent = item[n + 2] == '-' ? -magnitude : magnitude;
  return in;
}

}  // namespace floatconv
