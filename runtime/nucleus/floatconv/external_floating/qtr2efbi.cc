// External floating to binary, truncated, without floating arithmetic: the
// mantissa digits are placed in a decimal window aligned on the target's
// scale, and the window is accumulated into an integer.
#include <algorithm>
#include <cstring>

#include "runtime/nucleus/floatconv/forms/binary_item.h"
#include "runtime/nucleus/floatconv/external_floating/external_floating_input.h"
#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv {
namespace {

constexpr int kMaxWindow = 38;

int window_width(uint8_t width_code) {
  switch (width_code) {
    case BI_WIDTH_12: return 28;
    case BI_WIDTH_16: return 38;
    default: return 18;
  }
}

// Nine places as a number, with 32-bit arithmetic.
uint32_t nine_places(const char* places) {
  uint32_t sum = 0;
  for (int i = 0; i < 9; ++i) sum = sum * 10 + digit_value(static_cast<uint8_t>(places[i]));
  return sum;
}

// The window as an unsigned integer (wrapping, like the fixed-width
// accumulation, when non-digit characters push it past the width).
uint128 accumulate(const char* window, int width, int filled_from_end) {
  if (width == 18) {
    if (filled_from_end <= 9) return nine_places(window + 9);
    return uint64_t{nine_places(window)} * 1000000000ull + nine_places(window + 9);
  }
  uint128 sum = 0;
  for (int i = 0; i < width; ++i) sum = sum * 10 + digit_value(static_cast<uint8_t>(window[i]));
  return sum;
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2EFBI(const PROGRAM_CONTROL_AREA* control,
                            const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const ExternalFloatingInput in = read_external_floating(control, d->source, d->sourceDigits);
  if (in.all_zero) {
    write_binary(d->target, d->targetType, 0);
    return kConversionDone;
  }
  const int w = window_width(d->targetType);
  const int s = d->targetScale;
  const int digits = std::clamp<int>(d->targetDigits, 0, w);
  const int q = w - s;  // integer places of the window
  int z = in.leading_zeros;
  int k = significant_digits(in);
  int v = in.exponent - z + integer_places(d->sourceDigits, d->sourceScale, d->sourceType);

  char window[kMaxWindow];
  std::memset(window, '0', sizeof window);
  const bool size_error = v > digits - s;
  if (size_error && v > w) {
    std::memset(window + w - digits, '9', digits);
  } else {
    if (v <= -s) {
      write_binary(d->target, d->targetType, 0);
      return kConversionDone;
    }
    if (v > q) {
      // Leading digits beyond the window's integer places are lost.
      const int dropped = v - q;
      if (k - dropped <= 0) {
        write_binary(d->target, d->targetType, 0);
        return kConversionSizeError;
      }
      z += dropped;
      k -= dropped;
      v = q;
    }
    const int count = std::min(k, s + v);
    for (int i = 0; i < count; ++i) {
      const int place = q - v + i;
      if (place >= 0 && place < w) window[place] = static_cast<char>(in.digits[z + i]);
    }
  }

  uint128 value = accumulate(window, w, v + s);
  if (in.negative) value = uint128(0) - value;
  write_binary(d->target, d->targetType, value);
  return size_error ? kConversionSizeError : kConversionDone;
}
