// Rounding a digit at a time, in one step.
#pragma once

#include <cstdint>

#include "runtime/nucleus/intrinsics/wide_integer.h"

namespace intrinsics {

// Dropping the last c digits of a positive m one at a time, each step
// rounding half up on the digit it drops, rounds up exactly when the dropped
// digits are 44...45 (c digits) or more: a carry reaches a position when the
// digit below it is 5 or more, or 4 with a carry reaching it. c >= 1.
inline u128 stepwise_rounded(u128 m, int64_t c) {
  if (c >= 39) return 0;  // m < 2^128 < 44...45 (39 digits)
  Wide q = wide_from(m);
  u128 dropped;
  if (c <= 19) {
    dropped = divide_by_power_of_ten(q.w, 2, static_cast<int>(c));
  } else {
    const uint64_t low = divide_by_power_of_ten(q.w, 2, 19);
    dropped = static_cast<u128>(divide_by_power_of_ten(q.w, 2, static_cast<int>(c - 19))) * kTenTo[19] + low;
  }
  const Wide ones = scale_up(Wide{{1, 0, 0}}, static_cast<uint64_t>(c));  // 10^c, then (10^c - 1) / 9
  const u128 fours_and_five = (low_128(ones) - 1) / 9 * 4 + 1;
  return low_128(q) + (dropped >= fours_and_five ? 1 : 0);
}

}  // namespace intrinsics
