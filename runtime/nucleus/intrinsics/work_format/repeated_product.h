// Products by one fixed factor T, each rounded half up to 38 digits like the
// work-number multiplication, for a running product P that already has 38
// digits (has_38_digits).
//
// P x T then has 37 + d or 38 + d digits (d the digits of T), so the step
// drops d - 1 or d digits, which of the two decided by one comparison of P
// with ceil(10^(37 + d) / T). Dropping k digits with rounding is
// floor((P T + 5 x 10^(k - 1)) / 10^k), and that is floor((P M + 2^187) /
// 2^188) for M = ceil(T 2^188 / 10^k): M exceeds T 2^188 / 10^k by less than
// one, so the estimate exceeds the true quotient by less than P / 2^188 <
// 2^-61, less than the 10^-k by which the true quotient stays below the next
// integer. (With k = 0, M is T 2^188 exactly and the added 2^187 is dropped
// again.) Each step is six word multiplications and no division.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {

// The digits of a factor of 1 to 19 digits.
inline int factor_digits(uint64_t t) {
  int d = 1;
  while (d < 19 && t >= kTenTo[d]) ++d;
  return d;
}

// The least P with P x T >= 10^(37 + d), T of d digits: ceil(10^(37 + d) / T).
// `by_t` is word_divisor(t).
inline u128 more_digits_threshold(int d, const WordDivisor& by_t) {
  Wide power = scale_up(Wide{{1, 0, 0}}, static_cast<uint64_t>(37 + d));
  const uint64_t remainder = divide_words(power.w, 3, by_t);
  return low_128(power) + (remainder != 0 ? 1 : 0);
}

// words / 10^k rounded up, in place (the multipliers' ceilings).
inline void divide_by_power_of_ten_up(uint64_t (&words)[4], int k) {
  if (k > 0 && divide_by_power_of_ten(words, 4, k) != 0) {
    for (uint64_t& w : words)
      if (++w != 0) break;
  }
}

// What both step kinds share: the two multipliers (for d and d - 1 digits
// dropped), built by `Kind::multiplier`, and the choice between them; the
// product itself is `Kind::rounded`.
template <class Kind, class Multiplier>
class FixedFactorSteps {
 public:
  // `by_t` is word_divisor(t).
  FixedFactorSteps(uint64_t t, const WordDivisor& by_t) : more_digits_(factor_digits(t)) {
    Kind::multiplier(t, more_digits_, more_);
    Kind::multiplier(t, more_digits_ - 1, fewer_);
    threshold_ = more_digits_threshold(more_digits_, by_t);
  }

  // P x T rounded to 38 digits; *dropped receives the number of digits dropped.
  // The multiplier is chosen by a branch, which the processor predicts, so
  // the products need not wait for the comparison; each choice has its own
  // copy of the product, the usual one (d - 1 digits) in line, so that a
  // period takes no jump besides the loop's.
  u128 next(u128 p, int* dropped) const {
    if (__builtin_expect(p >= threshold_, 0)) {
      *dropped = more_digits_;
      return Kind::rounded(p, more_);
    }
    *dropped = more_digits_ - 1;
    return Kind::rounded(p, fewer_);
  }

 private:
  Multiplier more_;   // d digits dropped
  Multiplier fewer_;  // d - 1 digits dropped
  u128 threshold_;
  int more_digits_;
};

struct ThreeWords {
  uint64_t w[3];
};

class RepeatedProduct : public FixedFactorSteps<RepeatedProduct, ThreeWords> {
 public:
  // Factors of 1 to 18 digits: the dropped digits' power fits a word with
  // room for the error bound above.
  static bool serves(const Wide& t) { return t.w[2] == 0 && t.w[1] == 0 && t.w[0] != 0 && t.w[0] < kTenTo[18]; }

  using FixedFactorSteps::FixedFactorSteps;

 private:
  friend class FixedFactorSteps<RepeatedProduct, ThreeWords>;

  static u128 rounded(u128 p, const ThreeWords& m) { return rounded_top(p, m.w[0], m.w[1], m.w[2]); }

  // floor((P M + 2^187) / 2^188) for the three-word M.
  static u128 rounded_top(u128 p, uint64_t m0, uint64_t m1, uint64_t m2) {
    const uint64_t p0 = static_cast<uint64_t>(p), p1 = static_cast<uint64_t>(p >> 64);
#if defined(__x86_64__)
    // The compiler keeps these partial sums in memory, so on x86-64 they are
    // written out: the rows p0 x M (with the half) and p1 x M, their
    // products issued low word first, summed from the second word up (the
    // first word is one term and carries nothing), then bits 188 and up.
    uint64_t t, a1, a2, a3, b2;
    __asm__(
        "movq %[p0], %%rax\n\t"
        "mulq %[m0]\n\t"
        "movq %%rdx, %[a1]\n\t"
        "movq %[p1], %%rax\n\t"
        "mulq %[m0]\n\t"
        "movq %%rax, %[t]\n\t"
        "movq %%rdx, %[b2]\n\t"
        "movq %[p0], %%rax\n\t"
        "mulq %[m1]\n\t"
        "addq %%rax, %[a1]\n\t"
        "adcq $0, %%rdx\n\t"
        "movq %%rdx, %[a2]\n\t"
        "movq %[p1], %%rax\n\t"
        "mulq %[m1]\n\t"
        "addq %%rax, %[b2]\n\t"
        "adcq $0, %%rdx\n\t"
        "movq %%rdx, %[m0]\n\t"
        "movabsq $0x0800000000000000, %[m1]\n\t"
        "movq %[p0], %%rax\n\t"
        "mulq %[m2]\n\t"
        "addq %%rax, %[a2]\n\t"
        "adcq $0, %%rdx\n\t"
        "addq %[m1], %[a2]\n\t"
        "adcq $0, %%rdx\n\t"
        "movq %%rdx, %[a3]\n\t"
        "movq %[p1], %%rax\n\t"
        "mulq %[m2]\n\t"
        "addq %%rax, %[m0]\n\t"
        "adcq $0, %%rdx\n\t"
        "addq %[t], %[a1]\n\t"
        "adcq %[b2], %[a2]\n\t"
        "adcq %[m0], %[a3]\n\t"
        "adcq $0, %%rdx\n\t"
        "shrq $60, %[a2]\n\t"
        "movq %[a3], %[t]\n\t"
        "shlq $4, %[t]\n\t"
        "orq %[t], %[a2]\n\t"
        "shrq $60, %[a3]\n\t"
        "shlq $4, %%rdx\n\t"
        "orq %%rdx, %[a3]"
        : [t] "=&r"(t), [m0] "+&r"(m0), [m1] "+&r"(m1), [a1] "=&r"(a1), [a2] "=&r"(a2), [a3] "=&r"(a3),
          [b2] "=&r"(b2)
        : [p0] "r"(p0), [p1] "r"(p1), [m2] "r"(m2)
        : "rax", "rdx", "cc");
    return (static_cast<u128>(a3) << 64) | a2;
#else
    // Each partial sum is a word product plus at most two words, below 2^128.
    u128 s = static_cast<u128>(p0) * m0;
    s = (s >> 64) + static_cast<u128>(p0) * m1;
    const uint64_t r1 = static_cast<uint64_t>(s);
    s = (s >> 64) + static_cast<u128>(p0) * m2 + (1ull << 59);
    const uint64_t r2 = static_cast<uint64_t>(s), r3 = static_cast<uint64_t>(s >> 64);
    s = static_cast<u128>(p1) * m0 + r1;
    s = (s >> 64) + static_cast<u128>(p1) * m1 + r2;
    const uint64_t w2 = static_cast<uint64_t>(s);
    s = (s >> 64) + static_cast<u128>(p1) * m2 + r3;
    const uint64_t w3 = static_cast<uint64_t>(s), w4 = static_cast<uint64_t>(s >> 64);
    return (static_cast<u128>((w3 >> 60) | (w4 << 4)) << 64) | ((w2 >> 60) | (w3 << 4));
#endif
  }

  // ceil(T 2^188 / 10^k), below 10 x 2^188: three words.
  static void multiplier(uint64_t t, int k, ThreeWords& m) {
    uint64_t shifted[4] = {0, 0, t << 60, t >> 4};  // T x 2^188
    divide_by_power_of_ten_up(shifted, k);
    for (int i = 0; i < 3; ++i) m.w[i] = shifted[i];
  }
};

// The same products for a factor T of d <= 9 digits below 2 x 10^(d - 1)
// (a rate below one with up to eight places), in fewer and narrower word
// products.
//
// With k digits dropped and V = T / 10^k, the rounded product is
// floor(P V + 1/2) = a P + floor(P f + 1/2), a and f the integer and
// fractional parts of V: a is 1 when d - 1 digits are dropped and 0 when d
// are, so a P is P or nothing and needs no multiplication. Of P f, with
// F = ceil(f 2^192) in words f2 f1 f0 and P in words p1 p0,
//
//   P F / 2^192 = p1 f2 + (p1 f1 + p0 f2) / 2^64 + (p1 f0 + p0 f1) / 2^128 + ...
//
// the first three products are formed exactly (three two-word products);
// the 2^-128 terms are taken from 32-bit halves, (p1 >> 32)(f0 >> 32) and
// (p0 >> 32)(f1 >> 32), two one-word products, and p0 f0 is left out. In
// units of 2^-64 this leaves the estimate below P f by less than 2^34 and
// F's rounding up puts it above by less than one (P < 2^127), so adding
// 2^34 units besides the half gives an estimate above P f + 1/2 by more
// than zero and at most 2^34 + 1 units. The fractional part of P f + 1/2 is
// a multiple of 10^-k, at most 1 - 10^-k, and 10^-k is more than 2^34 + 1
// units for k <= 9, so the floor is the same.
//
// NearOneProduct's multiplier; its asm reads the fields by these offsets.
struct NearOneMultiplier {
  uint64_t f1, f2;          // the words of F above the lowest (offsets 0, 8)
  uint64_t f0_top, f1_top;  // the top halves of f0 and f1 (16, 24)
  uint64_t keep_p;          // all ones when a is 1, zero when it is 0 (32)
};
static_assert(offsetof(NearOneMultiplier, f2) == 8 && offsetof(NearOneMultiplier, f0_top) == 16 &&
              offsetof(NearOneMultiplier, f1_top) == 24 && offsetof(NearOneMultiplier, keep_p) == 32);

class NearOneProduct : public FixedFactorSteps<NearOneProduct, NearOneMultiplier> {
 public:
  static bool serves(const Wide& t) {
    if (t.w[2] != 0 || t.w[1] != 0 || t.w[0] == 0 || t.w[0] >= kTenTo[9]) return false;
    return t.w[0] < 2 * kTenTo[factor_digits(t.w[0]) - 1];
  }

  using FixedFactorSteps::FixedFactorSteps;

 private:
  friend class FixedFactorSteps<NearOneProduct, NearOneMultiplier>;
  using Multiplier = NearOneMultiplier;

  static u128 rounded(u128 p, const Multiplier& m) {
    const uint64_t p0 = static_cast<uint64_t>(p), p1 = static_cast<uint64_t>(p >> 64);
    // 2^63 (the half) and 2^34 (the estimate's margin), in units of 2^-64.
    constexpr uint64_t kHalfAndMargin = (1ull << 63) + (1ull << 34);
#if defined(__x86_64__)
    // Written out for the same reason as RepeatedProduct's. The products
    // that need only p0, or feed the fraction, go first: s gathers the
    // 2^-64 terms and c the integer ones below p1 f2 (hi(p1 f1) and the
    // carries out of s, below 2^63 + 4); q is a P + p1 f2 + hi(p0 f2) + c.
    uint64_t q0, q1, s, c, t, u, h;
    __asm__(
        "movq %[p0], %%rax\n\t"
        "mulq 8(%[m])\n\t"
        "movq %%rax, %[s]\n\t"
        "movq %%rdx, %[h]\n\t"
        "movq %[p1], %%rax\n\t"
        "mulq (%[m])\n\t"
        "movq %%rdx, %[c]\n\t"
        "addq %%rax, %[s]\n\t"
        "adcq $0, %[c]\n\t"
        "movq %[p0], %[t]\n\t"
        "shrq $32, %[t]\n\t"
        "imulq 24(%[m]), %[t]\n\t"
        "movq %[p1], %[u]\n\t"
        "shrq $32, %[u]\n\t"
        "imulq 16(%[m]), %[u]\n\t"
        "movq %[p1], %%rax\n\t"
        "mulq 8(%[m])\n\t"
        "movq %[p0], %[q0]\n\t"
        "movq %[p1], %[q1]\n\t"
        "andq 32(%[m]), %[q0]\n\t"
        "andq 32(%[m]), %[q1]\n\t"
        "addq %%rax, %[q0]\n\t"
        "adcq %%rdx, %[q1]\n\t"
        "addq %[h], %[q0]\n\t"
        "adcq $0, %[q1]\n\t"
        "addq %[t], %[u]\n\t"
        "adcq $0, %[c]\n\t"
        "movabsq %[half], %[t]\n\t"
        "addq %[t], %[u]\n\t"
        "adcq $0, %[c]\n\t"
        "addq %[u], %[s]\n\t"
        "adcq $0, %[c]\n\t"
        "addq %[c], %[q0]\n\t"
        "adcq $0, %[q1]"
        : [q0] "=&r"(q0), [q1] "=&r"(q1), [s] "=&r"(s), [c] "=&r"(c), [t] "=&r"(t), [u] "=&r"(u), [h] "=&r"(h)
        : [p0] "r"(p0), [p1] "r"(p1), [m] "r"(&m), "m"(m), [half] "i"(kHalfAndMargin)
        : "rax", "rdx", "cc");
    return (static_cast<u128>(q1) << 64) | q0;
#else
    const u128 integer = static_cast<u128>(p1) * m.f2 + (p & ((static_cast<u128>(m.keep_p) << 64) | m.keep_p));
    const u128 a = static_cast<u128>(p1) * m.f1, b = static_cast<u128>(p0) * m.f2;
    const u128 fraction = static_cast<u128>(static_cast<uint64_t>(a)) + static_cast<uint64_t>(b) +
                          (p0 >> 32) * m.f1_top + (p1 >> 32) * m.f0_top + kHalfAndMargin;
    return integer + static_cast<uint64_t>(a >> 64) + static_cast<uint64_t>(b >> 64) + (fraction >> 64);
#endif
  }

  // a and F = ceil(f 2^192) for k dropped digits.
  static void multiplier(uint64_t t, int k, Multiplier& m) {
    const uint64_t a = t / kTenTo[k];
    uint64_t fraction[4] = {0, 0, 0, t - a * kTenTo[k]};  // (V - a) 10^k 2^192
    divide_by_power_of_ten_up(fraction, k);
    m.f1 = fraction[1];
    m.f2 = fraction[2];
    m.f0_top = fraction[0] >> 32;
    m.f1_top = fraction[1] >> 32;
    m.keep_p = a != 0 ? ~0ull : 0;  // a is 1 with d - 1 digits dropped, 0 with d
  }
};

}  // namespace intrinsics
