// Rounding a digit at a time, in one step.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {

// 44...45 of c digits, for c = 1 .. 38.
constexpr std::array<u128, 39> fours_and_five() {
  std::array<u128, 39> table{};
  u128 fours = 0;
  for (int c = 1; c <= 38; ++c) {
    table[c] = fours * 10 + 5;
    fours = fours * 10 + 4;
  }
  return table;
}
inline constexpr std::array<u128, 39> kFoursAndFive = fours_and_five();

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
  return low_128(q) + (dropped >= kFoursAndFive[c] ? 1 : 0);
}

}  // namespace intrinsics
