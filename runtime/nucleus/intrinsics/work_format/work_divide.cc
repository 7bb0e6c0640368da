// Division of two work numbers.
//
// The quotient is first developed as a binary fraction: the dividend is
// shifted to the top of a 26-limb field and divided by the divisor into
// K + 1 hexadecimal digits (K + 1 a multiple of four). A window of at most
// eleven 16-bit limbs of that quotient, rounded on the first bit below it,
// becomes the work number's integer, and its binary scale is then removed by
// multiplying by 2^-16 (exactly 152587890625 x 10^-16) or by 65536, one
// factor at a time. Every such multiplication rounds to 38 digits, so the
// last digits of a quotient carry that rounding.
//
// The hexadecimal long division is exact, so it is done by word division
// (64-bit digits, Knuth's algorithm D); the quotient digits are the same.
#include <bit>
#include <cstring>

#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {
namespace {

constexpr int kFieldLimbs = 26;        // the dividend's field and the quotient, in 16-bit limbs
constexpr int kFieldWords64 = (kFieldLimbs + 3) / 4;  // the field as 64-bit words, the last one half used

// 5^0 .. 5^16.
constexpr uint64_t kFivePowers[17] = {1,          5,          25,          125,          625,          3125,
                                      15625,      78125,      390625,      1953125,      9765625,      48828125,
                                      244140625,  1220703125, 6103515625,  30517578125,  152587890625};

int highest_nonzero(const uint16_t* limbs, int n) {
  for (int i = n - 1; i >= 0; --i)
    if (limbs[i] != 0) return i;
  return -1;
}

// The limbs, words and fields below are the same little-endian bytes seen
// in units of 16, 32 and 64 bits, so moving between them is a copy.
static_assert(std::endian::native == std::endian::little);

void to_limbs(const Wide& m, uint16_t* limbs) { std::memcpy(limbs, m.w, kWorkLimbs * sizeof(uint16_t)); }

int used_words(const uint64_t* words, int n) {
  while (n > 0 && words[n - 1] == 0) --n;
  return n;
}

// q = u / v for u of m words and v of n >= 2 words (v[n - 1] != 0, m >= n);
// q receives m - n + 1 words. Knuth's algorithm D on 64-bit digits: each
// estimate divides the top two words by the divisor's top word through its
// reciprocal, and the next words of both refine it.
void divide_long(const uint64_t* u, int m, const uint64_t* v, int n, uint64_t* q) {
  const int s = __builtin_clzll(v[n - 1]);
  auto shifted = [s](uint64_t high, uint64_t low) { return s == 0 ? high : (high << s) | (low >> (64 - s)); };
  uint64_t vn[3];
  uint64_t un[kFieldWords64 + 1];
  for (int i = n - 1; i > 0; --i) vn[i] = shifted(v[i], v[i - 1]);
  vn[0] = v[0] << s;
  un[m] = s == 0 ? 0 : u[m - 1] >> (64 - s);
  for (int i = m - 1; i > 0; --i) un[i] = shifted(u[i], u[i - 1]);
  un[0] = u[0] << s;
  const WordDivisor top = word_divisor(vn[n - 1]);

  for (int j = m - n; j >= 0; --j) {
    uint64_t qhat, rhat;
    bool rhat_beyond_word = false;
    if (un[j + n] >= vn[n - 1]) {
      // The top words equal the divisor's top word: the estimate is b - 1.
      qhat = ~0ull;
      rhat = un[j + n - 1] + vn[n - 1];
      rhat_beyond_word = rhat < vn[n - 1];
    } else {
      qhat = divide_step(un[j + n], un[j + n - 1], top, &rhat);
    }
    while (!rhat_beyond_word &&
           static_cast<u128>(qhat) * vn[n - 2] > ((static_cast<u128>(rhat) << 64) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      rhat_beyond_word = rhat < vn[n - 1];
    }
    uint64_t carry = 0, borrow = 0;
    for (int i = 0; i < n; ++i) {
      const u128 product = static_cast<u128>(qhat) * vn[i] + carry;
      carry = static_cast<uint64_t>(product >> 64);
      const u128 difference = static_cast<u128>(un[i + j]) - static_cast<uint64_t>(product) - borrow;
      un[i + j] = static_cast<uint64_t>(difference);
      borrow = static_cast<uint64_t>(difference >> 64) & 1;
    }
    const u128 top_difference = static_cast<u128>(un[j + n]) - carry - borrow;
    un[j + n] = static_cast<uint64_t>(top_difference);
    if ((top_difference >> 64) != 0) {
      // One too many: add the divisor back.
      --qhat;
      uint64_t k = 0;
      for (int i = 0; i < n; ++i) {
        const u128 sum = static_cast<u128>(un[i + j]) + vn[i] + k;
        un[i + j] = static_cast<uint64_t>(sum);
        k = static_cast<uint64_t>(sum >> 64);
      }
      un[j + n] += k;
    }
    q[j] = qhat;
  }
}

// r x 152587890625 x 10^-16 rounded to 38 digits, as the multiplication
// rounds it; the exponent moves by -16 and the digits dropped. Dropping k
// digits of r x 5^16 is dividing r x 5^(16 - k) by 2^k, so for k up to 16
// the division is a shift and the first dropped digit is 5 or more exactly
// when the last bit shifted out is set.
Wide times_two_to_minus_16(const Wide& r, int64_t& e) {
  constexpr uint64_t kFivePow16 = 152587890625ull;
  if (fits_128(r) && has_38_digits(low_128(r))) {
    int k;
    const u128 q = rounded_times_five_to_16(low_128(r), &k);
    e = wrap_exponent(e - 16 + k);
    return wide_from(q);
  }
  uint64_t p[6] = {};
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 t = static_cast<u128>(r.w[i]) * kFivePow16 + carry;
    p[i] = static_cast<uint64_t>(t);
    carry = t >> 64;
  }
  p[3] = static_cast<uint64_t>(carry);
  const u128 low = (static_cast<u128>(p[1]) << 64) | p[0];
  if (p[2] == 0 && p[3] == 0 && low < kTenTo38) {
    e = wrap_exponent(e - 16);
    return wide_from(low);
  }
  const int k = digit_count(p) - 38;
  if (k > 16) {
    int divisions;
    const Wide m = wide_from(rounded_product_any(r, Wide{{kFivePow16, 0, 0}}, &divisions));
    e = wrap_exponent(e - 16 + divisions);
    return m;
  }
  // x = r x 5^(16 - k) < 2^256: four words.
  uint64_t x[4] = {};
  carry = 0;
  const uint64_t five_power = kFivePowers[16 - k];
  for (int i = 0; i < 3; ++i) {
    const u128 t = static_cast<u128>(r.w[i]) * five_power + carry;
    x[i] = static_cast<uint64_t>(t);
    carry = t >> 64;
  }
  x[3] = static_cast<uint64_t>(carry);
  const bool round_up = k > 0 && ((x[(k - 1) / 64] >> ((k - 1) % 64)) & 1) != 0;
  u128 q = k == 0 ? ((static_cast<u128>(x[1]) << 64) | x[0])
                  : ((static_cast<u128>(x[2]) << (128 - k)) | (((static_cast<u128>(x[1]) << 64) | x[0]) >> k));
  if (round_up) q += 1;
  e = wrap_exponent(e - 16 + k);
  return wide_from(q);
}

WorkNumber quotient_of_zero_divisor(bool negative) {
  const Wide largest{{~0ull, 0x7FFFFFFFFFFFFFFFull, 0}};  // 2^127 - 1
  return packed_work_number(negative ? intrinsics::negate(largest) : largest, 32767);
}

}  // namespace

WorkNumber divide(const WorkNumber& a, const WorkNumber& b) {
  const auto [dividend, divisor, negative] = magnitudes(a, b);
  if (intrinsics::is_zero(dividend)) return a;
  if (intrinsics::is_zero(divisor)) return quotient_of_zero_divisor(negative);

  uint16_t a_limbs[kWorkLimbs];
  uint16_t b_limbs[kWorkLimbs];
  to_limbs(dividend, a_limbs);
  to_limbs(divisor, b_limbs);
  const int ta = highest_nonzero(a_limbs, kWorkLimbs);
  const int tb = highest_nonzero(b_limbs, kWorkLimbs);

  // The dividend with its limb ta at limbs 23 of the field (hex digits 92-95).
  uint16_t field[kFieldLimbs] = {};
  std::memcpy(field + 23 - ta, a_limbs, static_cast<size_t>(ta + 1) * sizeof(uint16_t));
  const int leading_zero_digits = (__builtin_clz(static_cast<uint32_t>(a_limbs[ta])) - 16) / 4;
  const int divisor_bits = 16 * tb + 32 - __builtin_clz(static_cast<uint32_t>(b_limbs[tb]));
  const int divisor_digits = (divisor_bits + 3) / 4;
  const int k = (96 - leading_zero_digits - divisor_digits) | 3;
  const int p = (k + 1) / 4 - 1;  // the quotient has p + 1 limbs

  uint64_t u[kFieldWords64] = {};
  std::memcpy(u, field, sizeof field);
  const int m = used_words(u, kFieldWords64);
  const int n = used_words(divisor.w, 3);
  uint64_t q[kFieldWords64] = {};
  if (n == 1) {
    std::memcpy(q, u, sizeof q);
    divide_words(q, m, word_divisor(divisor.w[0]));
  } else {
    divide_long(u, m, divisor.w, n, q);
  }
  // The quotient's limbs from limb 25 down.
  uint16_t quotient[kFieldLimbs] = {};
  std::memcpy(quotient + kFieldLimbs - 1 - p, q, static_cast<size_t>(p + 1) * sizeof(uint16_t));
  const int hi = highest_nonzero(quotient, kFieldLimbs);
  if (hi < 0) return work_number(0, wrap_exponent(static_cast<int64_t>(a.exponent) - b.exponent));
  int lo = 0;
  while (quotient[lo] == 0) ++lo;
  if (hi - lo > 10) lo = hi - 10;
  int s = 48 - p - ta - lo;  // the kept limbs are worth 2^(-16 s)
  if (s > 8) {
    lo += s - 8;
    s = 8;
    if (hi - lo < 8) {
      s = 16 - (hi - lo);
      lo = hi - 8;
    }
  }

  Wide r{};
  for (int i = lo < 0 ? -lo : 0; i <= hi - lo; ++i) r.w[i / 4] |= static_cast<uint64_t>(quotient[lo + i]) << (16 * (i % 4));
  if (lo > 0 && (quotient[lo - 1] & 0x8000) != 0) r = intrinsics::add(r, Wide{{1, 0, 0}});
  int64_t e = static_cast<int64_t>(a.exponent) - b.exponent;

  // The binary scale goes one factor at a time, each product rounded to 38
  // digits: 2^-16 is 152587890625 x 10^-16 exactly. Exponents wrap as the
  // exported multiplication's do.
  if (s > 0) {
    // Once the integer has 38 digits every later product has 38 digits
    // again: those steps run on a two-word integer held in registers.
    int i = s;
    for (; i > 0 && !(fits_128(r) && has_38_digits(low_128(r))); --i) r = times_two_to_minus_16(r, e);
    if (i > 0) {
      u128 m = low_128(r);
      int64_t exponent = e;
      for (; i > 0; --i) {
        int dropped;
        m = rounded_times_five_to_16(m, &dropped);
        exponent = wrap_exponent(exponent - 16 + dropped);
      }
      r = wide_from(m);
      e = exponent;
    }
  } else {
    const Wide factor{{65536, 0, 0}};
    for (int i = -s; i > 0; --i) {
      int divisions;
      r = wide_from(rounded_product_any(r, factor, &divisions));
      e = wrap_exponent(e + divisions);
    }
  }
  const WorkNumber result = packed_work_number(r, wrap_exponent(e));
  return negative ? negate(result) : result;
}

}  // namespace intrinsics

extern "C" void QTR8DIVX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r) {
  *r = intrinsics::divide(*a, *b);
}

extern "C" void QTR8ADHX(RCB*, uint8_t* digits, const uint8_t* addend, int32_t n) {
  unsigned carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned sum = digits[i] + addend[i] + carry;
    digits[i] = static_cast<uint8_t>(sum % 16);
    carry = sum / 16;
  }
}
