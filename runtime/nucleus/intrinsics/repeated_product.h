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

#include <cstdint>

#include "runtime/nucleus/intrinsics/wide_integer.h"

namespace intrinsics {

class RepeatedProduct {
 public:
  // Factors of 1 to 18 digits: the dropped digits' power fits a word with
  // room for the error bound above.
  static bool serves(const Wide& t) { return t.w[2] == 0 && t.w[1] == 0 && t.w[0] != 0 && t.w[0] < kTenTo[18]; }

  // `by_t` is word_divisor(t).
  RepeatedProduct(uint64_t t, const WordDivisor& by_t) {
    int d = 1;
    while (d < 19 && t >= kTenTo[d]) ++d;
    more_digits_ = d;
    multiplier(t, d, more_);
    multiplier(t, d - 1, fewer_);
    // P x T >= 10^(37 + d) exactly when P >= ceil(10^(37 + d) / T).
    Wide power = scale_up(Wide{{1, 0, 0}}, static_cast<uint64_t>(37 + d));
    const uint64_t remainder = divide_words(power.w, 3, by_t);
    threshold_ = low_128(power) + (remainder != 0 ? 1 : 0);
  }

  // P x T rounded to 38 digits; *dropped receives the number of digits dropped.
  // The multiplier is chosen by a branch, which the processor predicts, so
  // the products need not wait for the comparison.
  u128 next(u128 p, int* dropped) const {
    const bool fewer = p < threshold_;
    *dropped = more_digits_ - (fewer ? 1 : 0);
    const uint64_t* m = more_;
    if (__builtin_expect(fewer, 1)) m = fewer_;
    return rounded_top(p, m[0], m[1], m[2]);
  }

 private:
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
  static void multiplier(uint64_t t, int k, uint64_t* m) {
    uint64_t shifted[4] = {0, 0, t << 60, t >> 4};  // T x 2^188
    if (k > 0 && divide_by_power_of_ten(shifted, 4, k) != 0) {
      for (uint64_t& w : shifted)
        if (++w != 0) break;
    }
    for (int i = 0; i < 3; ++i) m[i] = shifted[i];
  }

  uint64_t more_[3];   // the multiplier when d digits are dropped
  uint64_t fewer_[3];  // and when d - 1 are
  u128 threshold_;
  int more_digits_;
};

}  // namespace intrinsics
