// Powers of ten shared by every conversion: one copy of each table.
#pragma once

#include <cstdint>

namespace floatconv {

using uint128 = unsigned __int128;

// The double nearest to 10^k, k = 0 .. 38 (exact up to 10^22).
double power_of_ten(int k);

// 10^(10 t) for t = 1 .. 9, and 10^(100 h) for h = 1 .. 3: the steps of the
// decimal exponent of external floating input.
double power_of_ten_tens(int t);
double power_of_ten_hundreds(int h);

// value x 10^-scale: one division (positive scale) or one multiplication
// (negative scale) by the table power, so one rounding. Scales beyond the
// table are applied in steps of 10^38.
double apply_decimal_scale(double value, int scale);

// 10^k and 10^k - 1 as unsigned integers, k = 0 .. 38.
uint128 integer_power_of_ten(int k);
uint128 largest_of_digits(int k);

}  // namespace floatconv
