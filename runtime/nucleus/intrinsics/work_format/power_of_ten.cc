// 10^n in double precision, as |n| successive multiplications by 10.0 (and
// the reciprocal for a negative n). From 10^309 on the product is infinite
// and stays so, so a table of the first 309 products gives every result.
#include <array>
#include <limits>

#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

constexpr int kFinitePowers = 309;

constexpr std::array<double, kFinitePowers> repeated_products() {
  std::array<double, kFinitePowers> table{};
  table[0] = 1.0;
  for (int i = 1; i < kFinitePowers; ++i) table[i] = table[i - 1] * 10.0;
  return table;
}

constexpr std::array<double, kFinitePowers> kProducts = repeated_products();

}  // namespace

double power_of_ten(int32_t n) {
  const int64_t count = n < 0 ? -static_cast<int64_t>(n) : n;
  const double product = count < kFinitePowers ? kProducts[count] : std::numeric_limits<double>::infinity();
  return n < 0 ? 1.0 / product : product;
}

}  // namespace intrinsics

extern "C" void QTR8PW10(RCB*, int32_t n, double* result) { *result = intrinsics::power_of_ten(n); }
