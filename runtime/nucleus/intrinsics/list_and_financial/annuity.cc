// ANNUITY(rate, periods) = rate / (1 - (1 + rate)^-periods), or 1 / periods
// when the rate is zero: exactly in work numbers for binary arguments, in
// double precision for doubles. A negative rate or periods not above zero
// give message 903 and zero; a zero divisor gives message 905 and zero.
//
// (1 + rate)^periods is the product of `periods` factors, each product
// rounded to 38 digits. The product never decreases (every factor is at
// least 1 and a product rounds to no less than the previous one), so two
// things end the multiplication early without changing the result: a product
// that no longer changes, and a product of 10^61 or more, whose reciprocal
// rounds to zero at 54 decimal places as every later one does.
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/work_format/repeated_product.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/stepwise_rounding.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

constexpr const char* kName = "ANNUITY";
constexpr int32_t kLowestKeptExponent = -55;
constexpr int32_t kReciprocalExponent = -54;
constexpr int kVanishingPower = 61;

// Whether M x 10^e, M below 2^128, is 10^kVanishingPower or more.
bool vanishes_as_reciprocal(u128 m, int32_t e) {
  const int64_t needed = static_cast<int64_t>(kVanishingPower) - e;  // x >= 10^61 <=> M >= 10^needed
  if (needed <= 0) return m != 0;
  if (needed > 38) return false;
  const u128 power = needed > 19 ? static_cast<u128>(kTenTo[needed - 19]) * kTenTo[19] : kTenTo[needed];
  return m >= power;
}

// One less, for the count of periods still to multiply.
void count_down(Wide& n) {
  for (uint64_t& w : n.w)
    if (w-- != 0) break;
}

// The running product: mantissa, exponent, and the periods still to multiply.
struct Compounding {
  u128 product = 1;
  int32_t e = 0;
  Wide remaining;
};

// vanishes_as_reciprocal for a product of 38 digits, without a power of
// ten: M >= 10^37 passes 10^(61 - e) for every e >= 24, and M = 10^38 also
// for e = 23.
bool vanishes_with_38_digits(u128 m, int32_t e) {
  return e >= kVanishingPower - 37 || (e == kVanishingPower - 38 && m == kTenTo38);
}

// The periods from the first product of 38 digits on, for a factor that
// `Steps` (RepeatedProduct or NearOneProduct) serves: the loop keeps its
// state in registers and counts the periods in 64-bit slices. False once
// nothing later changes the result. Here a product always changes: with
// 10^37 <= P and a factor of at most 18 digits, P x T rounds to P only for
// T = 10^(d - 1), dropping d - 1 digits, and then the exponent grows (the
// factor 10^(d - 1 + exponent) = 1 + rate is above one), so only the
// vanishing point is watched.
template <class Steps>
bool compound_38_digit_products(const Steps& steps, int32_t factor_exponent, Compounding& c) {
  while (!intrinsics::is_zero(c.remaining)) {
    const uint64_t slice = (c.remaining.w[1] | c.remaining.w[2]) != 0 ? ~0ull : c.remaining.w[0];
    u128 p = c.product;
    uint32_t e = static_cast<uint32_t>(c.e);  // exponents wrap
    for (uint64_t i = 0; i < slice; ++i) {
      int dropped;
      p = steps.next(p, &dropped);
      e += static_cast<uint32_t>(factor_exponent) + static_cast<uint32_t>(dropped);
      if (static_cast<int32_t>(e) >= kVanishingPower - 38 && vanishes_with_38_digits(p, static_cast<int32_t>(e))) {
        c.product = p;
        c.e = static_cast<int32_t>(e);
        return false;
      }
    }
    c.product = p;
    c.e = static_cast<int32_t>(e);
    c.remaining = add(c.remaining, intrinsics::negate(Wide{{slice, 0, 0}}));
  }
  return true;
}

// Takes the next product and counts the period; false once nothing later
// can change the result.
bool take(Compounding& c, u128 next, int32_t factor_exponent, int divisions) {
  const int32_t next_e = wrap_exponent(static_cast<int64_t>(c.e) + factor_exponent + divisions);
  const bool unchanged = next == c.product && next_e == c.e;
  c.product = next;
  c.e = next_e;
  count_down(c.remaining);
  return !unchanged && !vanishes_as_reciprocal(c.product, c.e);
}

// (1 + rate)^periods for a positive count of periods: the products of the
// work-number multiplication, kept as a mantissa and an exponent between
// the factors. A one-word factor first multiplies exactly while the product
// stays below 10^38 (kept whole by the rule); once the product has 38
// digits, a factor of up to 18 digits goes through RepeatedProduct, the same
// rounding without divisions (NearOneProduct, in fewer word products, for a
// factor below 2 x 10^(d - 1) of up to nine digits).
WorkNumber compound(const WorkNumber& factor, const WorkNumber& periods) {
  const Wide t = unpack(factor);
  Compounding c;
  c.remaining = unpack(periods);
  bool going = true;
  const bool one_word = t.w[1] == 0 && t.w[2] == 0 && t.w[0] != 0;
  const WordDivisor by_factor = one_word ? word_divisor(t.w[0]) : WordDivisor{};
  if (one_word) {
    Wide below_limit = wide_from(kTenTo38 - 1);  // P x T < 10^38 exactly when P <= (10^38 - 1) / T
    divide_words(below_limit.w, 2, by_factor);
    while (going && !intrinsics::is_zero(c.remaining) && c.product <= low_128(below_limit))
      going = take(c, c.product * t.w[0], factor.exponent, 0);
  }
  const bool repeatable = RepeatedProduct::serves(t);
  while (going && !intrinsics::is_zero(c.remaining) && !(repeatable && has_38_digits(c.product))) {
    int divisions;
    const u128 next = rounded_product_any(wide_from(c.product), t, &divisions);
    going = take(c, next, factor.exponent, divisions);
  }
  if (going && !intrinsics::is_zero(c.remaining)) {
    if (NearOneProduct::serves(t))
      compound_38_digit_products(NearOneProduct(t.w[0], by_factor), factor.exponent, c);
    else
      compound_38_digit_products(RepeatedProduct(t.w[0], by_factor), factor.exponent, c);
  }
  return packed_work_number(wide_from(c.product), c.e);
}

// Brings an exponent below -55 to -54 a digit at a time, each step
// rounding on the digit it drops (the magnitude's digit, one added to the
// signed number). A positive number of two words takes all the steps at
// once; the others step on the integer in place.
WorkNumber round_to_54_places(const WorkNumber& p) {
  if (p.exponent >= kLowestKeptExponent) return p;
  Wide m = unpack(p);
  int32_t e = p.exponent;
  if (fits_128(m)) {
    const int64_t c = static_cast<int64_t>(kReciprocalExponent) - e;
    return packed_work_number(wide_from(stepwise_rounded(low_128(m), c)), kReciprocalExponent);
  }
  while (e < kReciprocalExponent) {
    if (intrinsics::is_zero(m)) {
      e = kReciprocalExponent;
      break;
    }
    const bool negative = intrinsics::is_negative(m);
    Wide q = negative ? intrinsics::negate(m) : m;
    const uint64_t dropped = divide_by_power_of_ten(q.w, 3, 1);
    m = negative ? intrinsics::negate(q) : q;
    if (dropped >= 5) m = add(m, Wide{{1, 0, 0}});
    ++e;
  }
  return packed_work_number(m, e);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8ANNB(PROGRAM_CONTROL_AREA* program, const AnnuityBinaryArguments* a) {
  RCB* rcb = program->rcb;
  const WorkNumber one = work_number(1, 0);
  const WorkNumber rate = binary_to_work(a->rate, a->rateLength, -a->rateDecimalPlaces);
  const WorkNumber periods = binary_to_work(a->periods, a->periodsLength, 0);
  if (is_negative(rate) || is_negative(periods) || is_zero(periods)) {
    report(rcb, kMessageAnnuityDomain, kName);
    zero_item(a->result, a->resultLength);
    return;
  }
  WorkNumber result;
  if (is_zero(rate)) {
    result = divide(one, periods);
  } else {
    const WorkNumber discount = round_to_54_places(divide(one, compound(add(rate, one), periods)));
    const WorkNumber q = subtract(one, discount);
    if (is_zero(q)) {
      report(rcb, kMessageAnnuityZeroDivisor, nullptr);
      zero_item(a->result, a->resultLength);
      return;
    }
    result = divide(rate, q);
  }
  work_to_binary(result, a->result, a->resultLength, -a->resultDecimalPlaces);
}

// The periods are truncated to a 32-bit count (counts beyond it saturate);
// the product stops early once it is no longer finite or no longer changes.
extern "C" void QTR8ANNF(PROGRAM_CONTROL_AREA* program, const AnnuityDoubleArguments* a) {
  RCB* rcb = program->rcb;
  const double rate = *a->rate;
  const double periods = *a->periods;
  if (rate < 0.0 || !(periods > 0.0)) {
    report(rcb, kMessageAnnuityDomain, kName);
    *a->result = 0.0;
    return;
  }
  if (rate == 0.0) {
    *a->result = 1.0 / periods;
    return;
  }
  const int32_t n = periods >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(periods);
  const double t = 1.0 + rate;
  double e = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    const double next = e * t;
    if (next == e || !std::isfinite(next)) {
      e = next;
      break;
    }
    e = next;
  }
  const double b = 1.0 - 1.0 / e;
  if (b == 0.0) {
    report(rcb, kMessageAnnuityZeroDivisor, nullptr);
    *a->result = 0.0;
    return;
  }
  *a->result = rate / b;
}
