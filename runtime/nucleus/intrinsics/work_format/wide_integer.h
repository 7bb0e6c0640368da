// The 192-bit integer of a work number as three 64-bit words, for the
// arithmetic to work a word at a time instead of a 16-bit limb at a time.
// Every operation is modulo 2^192, as the work format's own arithmetic is.
#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

using u128 = unsigned __int128;

struct Wide {
  uint64_t w[3];  // w[0] least significant
};

// A limb holds its 16 bits in the low half of a 32-bit field; unpack reads
// only those halves. With SSE2 the twelve fields go through three registers:
// each field's low half sign-extended and packed to 16 bits (exact, so the
// saturation never acts), and back by interleaving with zeros.
inline Wide unpack(const WorkNumber& x) {
  Wide r;
#if defined(__SSE2__)
  auto low_halves = [&x](int i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x.limbs + i));
    return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
  };
  const __m128i low = _mm_packs_epi32(low_halves(0), low_halves(4));
  const __m128i high = _mm_packs_epi32(low_halves(8), low_halves(8));
  // The words leave the registers directly, not through memory: a wide
  // store read back in narrower pieces (or the reverse) stalls.
  r.w[0] = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
  r.w[1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(low, low)));
  r.w[2] = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
#else
  auto limb = [&x](int i) { return static_cast<uint64_t>(static_cast<uint16_t>(x.limbs[i])); };
  for (int w = 0; w < 3; ++w)
    r.w[w] = limb(4 * w) | (limb(4 * w + 1) << 16) | (limb(4 * w + 2) << 32) | (limb(4 * w + 3) << 48);
#endif
  return r;
}

inline void pack(const Wide& m, int32_t exponent, WorkNumber& x) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_set_epi64x(static_cast<int64_t>(m.w[1]), static_cast<int64_t>(m.w[0]));
  const __m128i high = _mm_cvtsi64_si128(static_cast<int64_t>(m.w[2]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(x.limbs), _mm_unpacklo_epi16(low, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(x.limbs + 4), _mm_unpackhi_epi16(low, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(x.limbs + 8), _mm_unpacklo_epi16(high, zero));
#else
  for (int w = 0; w < 3; ++w)
    for (int q = 0; q < 4; ++q) x.limbs[4 * w + q] = static_cast<int32_t>((m.w[w] >> (16 * q)) & 0xFFFF);
#endif
  x.exponent = exponent;
}

inline WorkNumber packed_work_number(const Wide& m, int32_t exponent) {
  WorkNumber x;
  pack(m, exponent, x);
  return x;
}

inline Wide wide_from(u128 v) { return Wide{{static_cast<uint64_t>(v), static_cast<uint64_t>(v >> 64), 0}}; }

inline bool is_negative(const Wide& m) { return (m.w[2] >> 63) != 0; }
inline bool is_zero(const Wide& m) { return (m.w[0] | m.w[1] | m.w[2]) == 0; }
inline bool fits_128(const Wide& m) { return m.w[2] == 0; }
inline u128 low_128(const Wide& m) { return (static_cast<u128>(m.w[1]) << 64) | m.w[0]; }

inline Wide add(const Wide& a, const Wide& b) {
  Wide r;
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<uint64_t>(s);
    carry = s >> 64;
  }
  return r;
}

inline Wide negate(const Wide& a) { return add(Wide{{~a.w[0], ~a.w[1], ~a.w[2]}}, Wide{{1, 0, 0}}); }
inline Wide magnitude(const Wide& a) { return is_negative(a) ? negate(a) : a; }

// The magnitudes of two operands and whether exactly one was negative: the
// sign of their product and quotient.
struct Magnitudes {
  Wide a, b;
  bool negative_result;
};
inline Magnitudes magnitudes(const WorkNumber& a, const WorkNumber& b) {
  const Wide a_m = unpack(a);
  const Wide b_m = unpack(b);
  return {magnitude(a_m), magnitude(b_m), is_negative(a_m) != is_negative(b_m)};
}

inline Wide multiply_small(const Wide& a, uint64_t factor) {
  Wide r;
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 p = static_cast<u128>(a.w[i]) * factor + carry;
    r.w[i] = static_cast<uint64_t>(p);
    carry = p >> 64;
  }
  return r;
}

// 10^0 .. 10^19.
inline constexpr uint64_t kTenTo[20] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};

inline constexpr u128 kTenTo37 = static_cast<u128>(kTenTo[19]) * kTenTo[18];
inline constexpr u128 kTenTo38 = static_cast<u128>(kTenTo[19]) * kTenTo[19];

// 10^37 <= p <= 10^38: a product rounded to 38 digits, which the rounding
// may carry to 10^38.
inline bool has_38_digits(u128 p) { return p >= kTenTo37 && p <= kTenTo38; }

// p x 5^16 rounded half up to 38 digits for p of 38 digits, without a digit
// count or a division: the product has 49 digits, or 50 exactly when p >=
// 10^49 / 5^16 = 65536 x 10^33, and dropping k digits of p x 5^16 is
// dividing p x 5^(16 - k) by 2^k, rounded on the last bit shifted out.
// *dropped receives k.
inline u128 rounded_times_five_to_16(u128 p, int* dropped) {
  constexpr u128 kFiftyDigitFactors = static_cast<u128>(65536) * kTenTo[19] * kTenTo[14];
  // Both candidates are formed and one kept, so that the products need not
  // wait for the comparison.
  auto shifted_product = [p](uint64_t five_power, int k) {
    const u128 low_part = static_cast<u128>(static_cast<uint64_t>(p)) * five_power + (static_cast<u128>(1) << (k - 1));
    const u128 high_part = static_cast<u128>(static_cast<uint64_t>(p >> 64)) * five_power + (low_part >> 64);
    // (high_part : low word of low_part) >> k, which is below 2^128.
    return (high_part << (64 - k)) | (static_cast<uint64_t>(low_part) >> k);
  };
  const u128 eleven = shifted_product(3125, 11);
  const u128 twelve = shifted_product(625, 12);
  const bool fifty = p >= kFiftyDigitFactors;
  *dropped = fifty ? 12 : 11;
  return fifty ? twelve : eleven;
}

// M x 10^count modulo 2^192: what `count` multiplications by ten leave. From
// 192 on the factor 2^count makes the result zero.
inline Wide scale_up(Wide m, uint64_t count) {
  if (count >= 192) return Wide{};
  while (count > 0) {
    const uint64_t step = count < 19 ? count : 19;
    m = multiply_small(m, kTenTo[step]);
    count -= step;
  }
  return m;
}

// Division by a one-word divisor without a divide instruction: each
// 128-by-64 step multiplies by a precomputed reciprocal of the normalized
// divisor and corrects the estimate (Moeller and Granlund, "Improved
// division by invariant integers", 2011). A divide instruction costs
// several times more.
struct WordDivisor {
  uint64_t normalized;  // the divisor shifted left until its top bit is set
  uint64_t reciprocal;  // floor((2^128 - 1) / normalized) - 2^64
  int shift;
};

constexpr WordDivisor word_divisor(uint64_t d) {
  const int shift = __builtin_clzll(d);
  const uint64_t normalized = d << shift;
  const u128 all_ones = ~static_cast<u128>(0);
  return {normalized, static_cast<uint64_t>(all_ones / normalized - (static_cast<u128>(1) << 64)), shift};
}

constexpr std::array<WordDivisor, 20> power_divisors() {
  std::array<WordDivisor, 20> table{};
  for (int k = 1; k < 20; ++k) table[k] = word_divisor(kTenTo[k]);
  return table;
}
inline constexpr std::array<WordDivisor, 20> kPowerDivisors = power_divisors();

// (high:low) / d for high < d, d normalized; the remainder in *remainder.
inline uint64_t divide_step(uint64_t high, uint64_t low, const WordDivisor& d, uint64_t* remainder) {
  const u128 estimate = static_cast<u128>(d.reciprocal) * high + ((static_cast<u128>(high) << 64) | low);
  uint64_t q = static_cast<uint64_t>(estimate >> 64) + 1;
  uint64_t r = low - q * d.normalized;
  if (r > static_cast<uint64_t>(estimate)) {
    --q;
    r += d.normalized;
  }
  if (r >= d.normalized) [[unlikely]] {
    ++q;
    r -= d.normalized;
  }
  *remainder = r;
  return q;
}

// Divides the unsigned number of `n` words in place; returns the remainder.
inline uint64_t divide_words(uint64_t* words, int n, const WordDivisor& d) {
  if (n <= 0) return 0;
  const int s = d.shift;
  auto bits_below = [s](uint64_t word) { return s == 0 ? 0 : word >> (64 - s); };
  uint64_t r = bits_below(words[n - 1]);
  for (int i = n - 1; i >= 0; --i) {
    const uint64_t low = (words[i] << s) | (i > 0 ? bits_below(words[i - 1]) : 0);
    words[i] = divide_step(r, low, d, &r);
  }
  return r >> s;
}

// Divides in place by 10^k (1 <= k <= 19); returns the remainder.
inline uint64_t divide_by_power_of_ten(uint64_t* words, int n, int k) {
  return divide_words(words, n, kPowerDivisors[k]);
}

// The decimal digits of a non-zero number of six words.
int digit_count(const uint64_t* words);

// The product of two magnitudes rounded half up to at most 38 digits (it
// may reach 10^38 by the rounding); *divisions is the number of digits
// dropped, the amount to add to the exponent.
u128 rounded_product(const Wide& x, const Wide& y, int* divisions);
// The same for a factor below 2^128 and one below 2^64, without the general
// multiplication's loops; and the choice of the two by the operands' sizes.
u128 rounded_product_narrow(u128 x, uint64_t y, int* divisions);
u128 rounded_product_any(const Wide& x, const Wide& y, int* divisions);

// Exponents are 32-bit and wrap like the format's own integer arithmetic.
inline int32_t wrap_exponent(int64_t e) { return static_cast<int32_t>(static_cast<uint32_t>(e)); }

}  // namespace intrinsics
