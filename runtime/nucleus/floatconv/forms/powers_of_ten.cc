/*
 * Serves powers of ten from constant tables, as doubles for scaling and as 128-bit integers for
 * digit limits. Lookups clamp their index, while apply_decimal_scale splits larger scales into
 * steps and so indexes the table directly.
 */
#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

#include <algorithm>

namespace floatconv {
namespace {

// Written as literals so that the compiler rounds each one to nearest.
constexpr double kPowers[39] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
    1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
    1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};

constexpr double kTens[10] = {1e0,  1e10, 1e20, 1e30, 1e40,
                              1e50, 1e60, 1e70, 1e80, 1e90};
constexpr double kHundreds[4] = {1e0, 1e100, 1e200, 1e300};

constexpr int kLargestTablePower = 38;

struct IntegerPowers {
  uint128 power[39];
  uint128 largest[39];
  constexpr IntegerPowers() : power{}, largest{} {
    uint128 p = 1;
    for (int k = 0; k <= kLargestTablePower; ++k) {
      power[k] = p;
      largest[k] = p - 1;
      // The last pass wraps, since 10^39 exceeds 128 bits; unsigned wrap is defined and that
      // product is not stored.
      p *= 10;
    }
  }
};
constexpr IntegerPowers kIntegerPowers;

// An index outside the table takes the nearest end: power_of_ten(127) gives 1e38.
int clamp_index(int k, int last) { return std::clamp(k, 0, last); }

}  // namespace

double power_of_ten(int k) { return kPowers[clamp_index(k, kLargestTablePower)]; }
double power_of_ten_tens(int t) { return kTens[clamp_index(t, 9)]; }
double power_of_ten_hundreds(int h) { return kHundreds[clamp_index(h, 3)]; }

double apply_decimal_scale(double value, int scale) {
  if (scale > 0) {
    // Leaves a scale of 1 to 38 for the final division: 40 divides by 1e38, then by 1e2, with a
    // rounding at each step.
    for (; scale > kLargestTablePower; scale -= kLargestTablePower)
      value /= kPowers[kLargestTablePower];
    return value / kPowers[scale];
  }
  if (scale < 0) {
    for (; scale < -kLargestTablePower; scale += kLargestTablePower)
      value *= kPowers[kLargestTablePower];
    return value * kPowers[-scale];
  }
  return value;
}

uint128 integer_power_of_ten(int k) {
  return kIntegerPowers.power[clamp_index(k, kLargestTablePower)];
}
uint128 largest_of_digits(int k) {
  return kIntegerPowers.largest[clamp_index(k, kLargestTablePower)];
}

}  // namespace floatconv
