#include "debugger/engine/evaluation/moves/float_moves.h"

#include <cmath>
#include <cstring>

#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"

namespace debugengine {
namespace {

constexpr double kPowers[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
constexpr uint16_t kOverflow = 16;

// A float source read for a fixed-point target of `digits` and `scale`:
// the 64-bit magnitude of the rounded scaled value (half up), its sign,
// and status 16 when it does not fit (saturated for infinities, NaNs and
// values of 10^18 or more).
struct fixed_value {
  uint16_t status = 0;
  bool negative = false;
  bool saturated = false;
  uint64_t magnitude = 0;
};

// The magnitude times 10^scale rounded half up, once, from the double's
// exact binary value (mantissa x 2^shift) in integers: the product and the
// added half in doubles would round twice (2.675 x 100 + 0.5 gives 268,
// 0.49999999999999994 + 0.5 gives 1). The scaled value is below 10^19.
uint64_t rounded_exactly(double magnitude, int scale) {
  using wide = unsigned __int128;
  int exponent = 0;
  const auto mantissa = static_cast<uint64_t>(std::ldexp(std::frexp(magnitude, &exponent), 53));
  const int shift = exponent - 53;
  wide power = 1;
  for (int n = 0; n < (scale < 0 ? -scale : scale); ++n) power *= 10;
  wide numerator = mantissa, denominator = 1;
  if (scale >= 0) numerator *= power;
  else denominator = power;
  if (shift >= 0) {
    numerator <<= shift;  // the value (below 10^19) times the denominator (at most 10^18)
  } else {
    // Below one half: a numerator under 2^113 (2^53 with a power below)
    // over 2^-shift.
    if (-shift > 113 || (scale < 0 && -shift >= 54)) return 0;
    denominator <<= -shift;
  }
  return static_cast<uint64_t>((2 * numerator + denominator) / (2 * denominator));
}

fixed_value read_fixed(const operand_rec* source, int digits, int scale) {
  fixed_value read;
  double value;
  bool special, subnormal;
  if (*static_cast<const uint32_t*>(source->payload) == kValueFloat) {
    uint32_t bits;
    std::memcpy(&bits, &static_cast<const value_float*>(source->payload)->value, sizeof bits);
    special = ((bits >> 23) & 0xFF) == 0xFF;
    subnormal = ((bits >> 23) & 0xFF) == 0 && (bits & 0x7FFFFF) != 0;
    read.negative = (bits >> 31) != 0;
    value = static_cast<const value_float*>(source->payload)->value;
  } else {
    uint64_t bits;
    std::memcpy(&bits, &static_cast<const value_double*>(source->payload)->value, sizeof bits);
    special = ((bits >> 52) & 0x7FF) == 0x7FF;
    subnormal = ((bits >> 52) & 0x7FF) == 0 && (bits & 0xFFFFFFFFFFFFFull) != 0;
    read.negative = (bits >> 63) != 0;
    value = static_cast<const value_double*>(source->payload)->value;
  }
  if (special) {
    read.status = kOverflow;
    read.saturated = true;
    return read;
  }
  if (subnormal || value == 0) {
    read.negative = false;
    return read;
  }
  const double magnitude = std::fabs(value);
  const double scaled = scale > 0 ? magnitude * kPowers[scale] : magnitude / kPowers[-scale];
  if (scaled >= kPowers[18] && scaled + 0.5 >= kPowers[digits]) {
    read.status = kOverflow;
    read.saturated = true;
    return read;
  }
  // Below 10^19 here: the exact rounding fits the 64-bit magnitude.
  read.magnitude = rounded_exactly(magnitude, scale);
  uint64_t limit = 1;
  for (int n = 0; n < digits; ++n) limit *= 10;
  if (read.magnitude >= limit) read.status = kOverflow;
  return read;
}

bool fits_tables(const num_attr* attributes) {
  return attributes->digits <= 19 && attributes->scale <= 18 && attributes->scale >= -18;
}

uint16_t warned(uint16_t status, msg_rec** slot) {
  return status == kOverflow ? mov_warn_truncated(slot) : kMoveDone;
}

// Nineteen digits of the magnitude (all nines when saturated), most
// significant first.
void nineteen_digits(const fixed_value& read, uint8_t digits[19]) {
  uint64_t magnitude = read.magnitude;
  for (int at = 18; at >= 0; --at) {
    digits[at] = read.saturated ? 9 : static_cast<uint8_t>(magnitude % 10);
    magnitude /= 10;
  }
}

uint16_t float_to_binary(operand_rec* source, operand_rec* target, msg_rec** slot, bool eight_bytes) {
  const num_attr* to = target->numeric;
  if (!fits_tables(to)) return mov_refuse_picture(slot);
  const fixed_value read = read_fixed(source, to->digits, to->scale);
  uint64_t magnitude = read.magnitude;
  if (read.saturated) {
    magnitude = 1;
    for (int at = 0; at < to->digits; ++at) magnitude *= 10;
    magnitude -= 1;
  }
  const bool is_signed = (to->flags_1 & 0x04) != 0;
  const uint64_t value = read.negative && is_signed ? ~magnitude + 1 : magnitude;
  if (eight_bytes) {
    auto* result = mov_result<value_int64>(target, kValueInt64);
    if (result == nullptr) return kMoveShortage;
    result->value = static_cast<int64_t>(value);
  } else {
    auto* result = mov_result<value_int32>(target, kValueInt32);
    if (result == nullptr) return kMoveShortage;
    uint32_t low = static_cast<uint32_t>(value);
    // An unsigned target takes the absolute value of the 32-bit result.
    if (!is_signed && static_cast<int32_t>(low) < 0) low = ~low + 1;
    result->value = static_cast<int32_t>(low);
  }
  return warned(read.status, slot);
}

// The source read for the target's picture, and its nineteen digits.
struct target_digits : fixed_value {
  target_digits(const operand_rec* source, const num_attr* to)
      : fixed_value(read_fixed(source, to->digits, to->scale)) {
    nineteen_digits(*this, digits);
  }
  uint8_t digits[19];
};

uint16_t float_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr* to = target->numeric;
  if (!fits_tables(to)) return mov_refuse_picture(slot);
  const target_digits read(source, to);
  const uint8_t* digits = read.digits;
  const uint32_t count = to->digits;
  const uint32_t bytes = count / 2 + 1;
  auto* result = mov_result<value_bytes>(target, kValueBytes, bytes);
  if (result == nullptr) return kMoveShortage;
  uint8_t* out = value_bytes_of(result);
  bool all_zero = true;
  for (uint32_t at = 0; at < count; ++at) {
    const uint8_t digit = digits[19 - count + at];
    all_zero = all_zero && digit == 0;
    const uint32_t half = 2 * bytes - 1 - count + at;
    out[half / 2] |= static_cast<uint8_t>(half % 2 == 0 ? digit << 4 : digit);
  }
  const bool is_signed = (to->flags_1 & 0x04) != 0;
  out[bytes - 1] |= !is_signed ? 0x0F : read.negative && (!all_zero || read.saturated) ? 0x0D : 0x0C;
  return warned(read.status, slot);
}

uint16_t float_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr* to = target->numeric;
  if (!fits_tables(to)) return mov_refuse_picture(slot);
  const target_digits read(source, to);
  const uint8_t* digits = read.digits;
  const uint32_t count = to->digits;
  bool all_zero = true;
  for (uint32_t at = 0; at < count; ++at) all_zero = all_zero && digits[19 - count + at] == 0;
  // The digits with the source's sign, aligned into the target's form.
  num_attr picture = *to;
  picture.flags_1 = 0x04;
  operand_rec zoned{};
  zoned.kind_code = kOperandRecord;
  zoned.desc = source->desc;
  if (mov_zoned_result(&zoned, &picture, digits + 19 - count, read.negative && !all_zero) == nullptr)
    return kMoveShortage;
  const uint16_t status = cnv_zoned_to_zoned(&zoned, target, slot);
  if (status != kMoveDone) return status;
  return warned(read.status, slot);
}

}  // namespace

uint16_t cnv_single_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_binary(source, target, slot, false);
}
uint16_t cnv_single_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_binary(source, target, slot, true);
}
uint16_t cnv_double_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_binary(source, target, slot, false);
}
uint16_t cnv_double_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_binary(source, target, slot, true);
}
uint16_t cnv_single_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_packed(source, target, slot);
}
uint16_t cnv_double_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_packed(source, target, slot);
}
uint16_t cnv_single_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_zoned(source, target, slot);
}
uint16_t cnv_double_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_zoned(source, target, slot);
}

uint16_t cnv_single_to_double(operand_rec* source, operand_rec* target, msg_rec**) {
  auto* result = mov_result<value_double>(target, kValueDouble);
  if (result == nullptr) return kMoveShortage;
  result->value = static_cast<const value_float*>(source->payload)->value;
  return kMoveDone;
}

uint16_t cnv_double_to_single(operand_rec* source, operand_rec* target, msg_rec**) {
  auto* result = mov_result<value_float>(target, kValueFloat);
  if (result == nullptr) return kMoveShortage;
  // Beyond the single range an infinity of the sign; NaN stays NaN.
  const double value = static_cast<const value_double*>(source->payload)->value;
  constexpr double kLargest = 3.4028234663852886e38;
  if (std::isfinite(value) && std::fabs(value) > kLargest) {
    const double rounded_limit = 3.4028235677973366e38;  // halfway to the next power: rounds to the largest below it
    result->value = std::fabs(value) < rounded_limit ? std::copysign(static_cast<float>(kLargest), value)
                                                     : std::copysign(INFINITY, value);
  } else {
    result->value = static_cast<float>(value);
  }
  return kMoveDone;
}

}  // namespace debugengine
