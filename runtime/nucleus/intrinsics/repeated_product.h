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
// integer. Each step is six word multiplications and no division.
#pragma once

#include <cstdint>

#include "runtime/nucleus/intrinsics/wide_integer.h"

namespace intrinsics {

class RepeatedProduct {
 public:
  // Factors of 1 to 18 digits: the dropped digits' power fits a word with
  // room for the error bound above.
  static bool serves(const Wide& t) { return t.w[2] == 0 && t.w[1] == 0 && t.w[0] != 0 && t.w[0] < kTenTo[18]; }

  explicit RepeatedProduct(uint64_t t) {
    int d = 1;
    while (d < 19 && t >= kTenTo[d]) ++d;
    fewer_ = step_for(t, d - 1);
    more_ = step_for(t, d);
    // P x T >= 10^(37 + d) exactly when P >= ceil(10^(37 + d) / T).
    Wide power = scale_up(Wide{{1, 0, 0}}, static_cast<uint64_t>(37 + d));
    const uint64_t remainder = divide_words(power.w, 3, word_divisor(t));
    threshold_ = low_128(power) + (remainder != 0 ? 1 : 0);
  }

  // P x T rounded to 38 digits; *dropped receives the number of digits dropped.
  u128 next(u128 p, int* dropped) const {
    const Step& s = p >= threshold_ ? more_ : fewer_;
    *dropped = s.dropped;
    const uint64_t p0 = static_cast<uint64_t>(p), p1 = static_cast<uint64_t>(p >> 64);
    const u128 a = static_cast<u128>(p0) * s.m[0];
    const u128 b = static_cast<u128>(p0) * s.m[1];
    const u128 c = static_cast<u128>(p1) * s.m[0];
    const u128 d = static_cast<u128>(p0) * s.m[2];
    const u128 e = static_cast<u128>(p1) * s.m[1];
    const u128 f = static_cast<u128>(p1) * s.m[2];
    const u128 w1 = (a >> 64) + static_cast<uint64_t>(b) + static_cast<uint64_t>(c);
    const u128 w2 = (w1 >> 64) + (b >> 64) + (c >> 64) + static_cast<uint64_t>(d) + static_cast<uint64_t>(e) + s.half;
    const u128 w3 = (w2 >> 64) + (d >> 64) + (e >> 64) + static_cast<uint64_t>(f);
    const uint64_t w4 = static_cast<uint64_t>((w3 >> 64) + (f >> 64));
    // Bits 188 and up of the five-word sum.
    const uint64_t low = (static_cast<uint64_t>(w2) >> 60) | (static_cast<uint64_t>(w3) << 4);
    const uint64_t high = (static_cast<uint64_t>(w3) >> 60) | (w4 << 4);
    return (static_cast<u128>(high) << 64) | low;
  }

 private:
  struct Step {
    uint64_t m[3];  // ceil(T 2^188 / 10^dropped), below 10 x 2^188
    uint64_t half;  // 2^187 in the sum's third word, or nothing when no digit is dropped
    int dropped;
  };

  static Step step_for(uint64_t t, int k) {
    uint64_t shifted[4] = {0, 0, t << 60, t >> 4};  // T x 2^188
    Step s{};
    s.dropped = k;
    if (k == 0) {
      s.half = 0;
    } else {
      s.half = 1ull << 59;
      if (divide_by_power_of_ten(shifted, 4, k) != 0) {
        for (uint64_t& w : shifted)
          if (++w != 0) break;
      }
    }
    for (int i = 0; i < 3; ++i) s.m[i] = shifted[i];
    return s;
  }

  Step fewer_, more_;
  u128 threshold_;
};

}  // namespace intrinsics
