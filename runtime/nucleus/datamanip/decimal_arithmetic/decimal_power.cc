// A decimal base raised to a whole power (QTR3PWDB), by binary
// exponentiation on 30-digit scaled numbers with a working precision.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/nucleus/datamanip/datamanip.h"
#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_limbs.h"

using namespace datamanip;

namespace {

constexpr int kBytes = 16;
constexpr int kBaseUnused = 1;          // the base's first digit position
constexpr int kResultFirst = 0;         // the result's 31 digits
constexpr int kResultDigits = 31;
constexpr int kRunningDigits = 30;      // digits of a running value that take part in products
constexpr int kMinimumPrecision = 15;
constexpr int64_t kLargestShift = 64;   // alignments this far lose the value

// A running value: its digits (the whole last product) and its scale.
struct Scaled {
  Limbs value;
  int64_t scale;
};

class Power {
 public:
  explicit Power(int precision) : precision_(precision) {}

  // a x b on the low-order 30 digits of each, truncated to the precision.
  Scaled product(const Scaled& a, const Scaled& b) {
    Scaled r{multiply(keep_low_digits(a.value, kRunningDigits), keep_low_digits(b.value, kRunningDigits)),
             a.scale + b.scale};
    if (r.scale > precision_) {
      r.value = drop_low_digits(r.value, r.scale - precision_);
      r.scale = precision_;
    }
    if (digit_count(r.value) > kRunningDigits) lost_ = true;
    return r;
  }

  Scaled raise(Scaled base, uint32_t exponent) {
    Scaled result{Limbs{}, 0};
    result.value.limb[0] = 1;
    result.value.size = 1;
    for (;;) {
      if (exponent & 1) result = product(result, base);
      exponent >>= 1;
      if (!exponent) return result;
      base = product(base, base);
    }
  }

  bool lost() const { return lost_; }

 private:
  int64_t precision_;
  bool lost_ = false;
};

void store(uint8_t* result, const uint8_t* digits, int count, bool negative) {
  digits_to_packed(digits, count, result, kBytes, kResultFirst, negative);
}

// floor(10^k / divisor) for a divisor below 10^30: decimal long division,
// keeping the quotient's low-order 31 digits and whether it has more.
int32_t reciprocal(int64_t k, unsigned __int128 divisor, uint8_t* result, bool negative, int32_t mark) {
  uint8_t ring[kResultDigits] = {};
  int64_t significant = 0;
  unsigned __int128 rest = 0;
  for (int64_t i = 0; i <= k; ++i) {
    rest = rest * 10 + (i == 0 ? 1 : 0);
    const auto digit = static_cast<uint8_t>(rest / divisor);
    rest %= divisor;
    if (significant || digit) ++significant;
    ring[i % kResultDigits] = digit;
  }
  uint8_t digits[kResultDigits];
  const int count = static_cast<int>(std::min<int64_t>(k + 1, kResultDigits));
  for (int i = 0; i < count; ++i) digits[i] = ring[(k + 1 - count + i) % kResultDigits];
  store(result, digits, count, negative);
  return significant > kResultDigits ? kPowerSizeError : mark;
}

}  // namespace

DATAMANIP_API int32_t QTR3PWDB(const PROGRAM_CONTROL_AREA*, const DECIMAL_POWER* block) {
  uint8_t* result = block->result;
  store(result, nullptr, 0, false);
  const Limbs base_digits = limbs_from_packed(block->base, kBytes, kBaseUnused);
  const int32_t exponent = *block->exponent;
  if (is_zero(base_digits)) return exponent > 0 ? kNucleusDone : kPowerSizeError;

  const bool negative = packed_negative(block->base, kBytes) && (exponent & 1);
  if (exponent == 0) {
    // 1 at the result's scale; scales below 0 truncate it to 0.
    const int scale = block->result_scale;
    if (scale < 0) return kNucleusDone;
    if (scale >= kResultDigits) return kPowerSizeError;
    uint8_t one[kResultDigits] = {1};
    store(result, one, scale + 1, false);
    return kNucleusDone;
  }

  Power power(std::max<int>(block->precision, kMinimumPrecision));
  const uint32_t magnitude = exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
  const Scaled raised = power.raise(Scaled{base_digits, block->base_scale}, magnitude);
  const int32_t mark = power.lost() ? kPowerSizeError : kNucleusDone;

  if (exponent < 0) {
    // The reciprocal straight at the result's scale: 10^(scale of the power
    // + scale of the result) divided by the power's low-order 30 digits.
    const Limbs low = keep_low_digits(raised.value, kRunningDigits);
    if (is_zero(low)) return kPowerSizeError;
    uint8_t digits[Limbs::kCapacity * kLimbDigits];
    const int count = limbs_to_digits(low, digits);
    unsigned __int128 divisor = 0;
    for (int i = 0; i < count; ++i) divisor = divisor * 10 + digits[i];
    const int64_t k = raised.scale + block->result_scale;
    if (k < 0) return mark;  // 10^k below 1: the reciprocal truncates to 0
    return reciprocal(k, divisor, result, negative, mark);
  }

  const int64_t shift = int64_t{block->result_scale} - raised.scale;
  if (std::llabs(shift) >= kLargestShift) return kPowerSizeError;
  uint8_t digits[Limbs::kCapacity * kLimbDigits + kLargestShift];
  int count = limbs_to_digits(drop_low_digits(raised.value, -shift), digits);
  if (shift > 0 && count > 0) {
    std::memset(digits + count, 0, shift);
    count += static_cast<int>(shift);
  }
  store(result, digits, count, negative);
  return count > kResultDigits ? kPowerSizeError : mark;
}
