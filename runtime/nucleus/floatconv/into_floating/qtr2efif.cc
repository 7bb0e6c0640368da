// External floating to internal floating.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "runtime/nucleus/floatconv/external_floating/external_floating_input.h"
#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/forms/floating_item.h"
#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

namespace floatconv {
namespace {

// The range of a target precision, as the decimal position v of the value
// 0.(digits) x 10^v and the leading digits of its smallest normal and
// largest finite values.
struct Range {
  int low_position;
  std::string_view low_digits;
  int high_position;
  std::string_view high_digits;
  double largest;
};
constexpr Range kSingleRange{-37, "1175494351", 39, "3402823466", 3.4028234663852886e38};
constexpr Range kDoubleRange{-307, "2225073858507201", 309, "1797693134862315",
                             1.7976931348623157e308};

// Byte-by-byte comparison; a digit string that agrees with the whole limit
// and is longer compares greater.
int compare_digits(std::string_view digits, std::string_view limit) {
  return digits.compare(limit);
}

enum class RangeCheck { inside, below, above };

RangeCheck check_range(const Range& range, int v, std::string_view digits) {
  if (v < range.low_position ||
      (v == range.low_position && compare_digits(digits, range.low_digits) < 0))
    return RangeCheck::below;
  if (v > range.high_position ||
      (v == range.high_position && compare_digits(digits, range.high_digits) > 0))
    return RangeCheck::above;
  return RangeCheck::inside;
}

// Applies 10^exponent by its units, tens and hundreds digits, one operation
// each. Hundreds beyond the table (only from descriptors outside the limits
// or from non-digit exponent characters) repeat the largest step.
double apply_exponent(double value, int exponent) {
  const bool up = exponent > 0;
  int rest = std::abs(exponent);
  const int units = rest % 10;
  const int tens = rest / 10 % 10;
  int hundreds = rest / 100;
  auto step = [&](double power) { value = up ? value * power : value / power; };
  if (units != 0) step(power_of_ten(units));
  if (tens != 0) step(power_of_ten_tens(tens));
  for (; hundreds > 3; hundreds -= 3) step(power_of_ten_hundreds(3));
  if (hundreds != 0) step(power_of_ten_hundreds(hundreds));
  return value;
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2EFIF(const PROGRAM_CONTROL_AREA* control,
                            const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const int32_t length = target_length(*d);
  const ExternalFloatingInput in = read_external_floating(control, d->source, d->sourceDigits);
  if (in.all_zero) {
    write_floating(d->target, length, 0.0);
    return kConversionDone;
  }
  const int k = significant_digits(in);
  const uint8_t* first = in.digits + in.leading_zeros;
  const int scaled_exponent = in.exponent - d->sourceScale;
  const int v = scaled_exponent + k;

  const Range& range = length == kSingleLength ? kSingleRange : kDoubleRange;
  switch (check_range(range, v, {reinterpret_cast<const char*>(first), std::size_t(k)})) {
    case RangeCheck::below:
      write_floating(d->target, length, 0.0);
      return kConversionDone;
    case RangeCheck::above:
      write_floating(d->target, length, in.negative ? -range.largest : range.largest);
      return kConversionDone;
    case RangeCheck::inside:
      break;
  }

  // Accumulate from the least significant digit.
  double sum = static_cast<double>(digit_value(first[k - 1]));
  for (int j = 1; j < k; ++j)
    sum = sum + static_cast<double>(digit_value(first[k - 1 - j])) * power_of_ten(j);
  if (in.negative) sum = -sum;
  write_floating(d->target, length, apply_exponent(sum, scaled_exponent));
  return kConversionDone;
}
