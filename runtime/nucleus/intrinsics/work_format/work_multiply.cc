// Multiplication of two work numbers, keeping at most 38 significant digits.
//
// The exact product of the magnitudes (up to 384 bits) is divided by ten
// until it is below 10^38; each division raises the exponent by one, and the
// remainder of the last one rounds the result half away from zero. The
// divisions are done at once, by the power of ten that leaves 38 digits: the
// product's digits are counted from its bit length and a table of powers.
#include <array>

#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {
namespace {

constexpr int kProductWords = 6;
constexpr int kKeptDigits = 38;
constexpr int kLargestDigits = 116;  // a product of two 192-bit magnitudes is below 10^116

using ProductWords = std::array<uint64_t, kProductWords>;

// 10^0 .. 10^116 as 384-bit numbers, for counting a product's digits.
constexpr std::array<ProductWords, kLargestDigits + 1> powers_of_ten() {
  std::array<ProductWords, kLargestDigits + 1> table{};
  table[0][0] = 1;
  for (int d = 1; d <= kLargestDigits; ++d) {
    u128 carry = 0;
    for (int i = 0; i < kProductWords; ++i) {
      const u128 t = static_cast<u128>(table[d - 1][i]) * 10 + carry;
      table[d][i] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
  }
  return table;
}
constexpr auto kPowersOfTen = powers_of_ten();

bool at_least(const uint64_t* words, const ProductWords& power) {
  for (int i = kProductWords - 1; i >= 0; --i)
    if (words[i] != power[i]) return words[i] > power[i];
  return true;
}

int used_words(const uint64_t* words, int n) {
  while (n > 0 && words[n - 1] == 0) --n;
  return n;
}

}  // namespace

// A number of L bits has floor((L - 1) log10 2) + 1 or one more digits; the
// factor is just below log10 2, so the first guess never overestimates.
int digit_count(const uint64_t* words) {
  const int n = used_words(words, kProductWords);
  const int bits = 64 * (n - 1) + 64 - __builtin_clzll(words[n - 1]);
  const int guess = static_cast<int>((static_cast<uint64_t>(bits - 1) * 30102999u) / 100000000u) + 1;
  return guess < kLargestDigits && at_least(words, kPowersOfTen[guess]) ? guess + 1 : guess;
}

namespace {

// Drops the last `count` digits (1 .. 78) of the product in place and tells
// whether the first of them was 5 or more.
bool drop_digits(uint64_t* words, int count) {
  int n = used_words(words, kProductWords);
  while (count > 19) {
    const int step = count - 19 < 19 ? count - 19 : 19;
    divide_by_power_of_ten(words, n, step);
    count -= step;
    n = used_words(words, n);
  }
  const uint64_t remainder = divide_by_power_of_ten(words, n, count);
  return remainder >= 5 * kTenTo[count - 1];
}

}  // namespace

u128 rounded_product(const Wide& x, const Wide& y, int* divisions) {
  uint64_t p[kProductWords] = {};
  for (int i = 0; i < 3; ++i) {
    if (x.w[i] == 0) continue;
    u128 carry = 0;
    for (int j = 0; j < 3; ++j) {
      const u128 t = static_cast<u128>(x.w[i]) * y.w[j] + p[i + j] + carry;
      p[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
    p[i + 3] = static_cast<uint64_t>(carry);
  }
  // Below 10^38 the product is kept whole; above, the divisions by ten that
  // bring it below 10^38 are done at once, and the first digit they drop
  // rounds the result.
  u128 low = (static_cast<u128>(p[1]) << 64) | p[0];
  if (p[2] == 0 && p[3] == 0 && p[4] == 0 && p[5] == 0 && low < kTenTo38) {
    *divisions = 0;
    return low;
  }
  *divisions = digit_count(p) - kKeptDigits;
  const bool round_up = drop_digits(p, *divisions);
  low = (static_cast<u128>(p[1]) << 64) | p[0];
  return round_up ? low + 1 : low;
}

// The same rounding for a product of at most three words: the product is
// formed in registers and the digits dropped by at most two word divisions.
u128 rounded_product_narrow(u128 x, uint64_t y, int* divisions) {
  const u128 low_part = static_cast<u128>(static_cast<uint64_t>(x)) * y;
  const u128 high_part = static_cast<u128>(static_cast<uint64_t>(x >> 64)) * y + (low_part >> 64);
  uint64_t p[kProductWords] = {static_cast<uint64_t>(low_part), static_cast<uint64_t>(high_part),
                               static_cast<uint64_t>(high_part >> 64), 0, 0, 0};
  u128 low = (static_cast<u128>(p[1]) << 64) | p[0];
  if (p[2] == 0 && low < kTenTo38) {
    *divisions = 0;
    return low;
  }
  const int bits = p[2] != 0 ? 192 - __builtin_clzll(p[2]) : 128 - __builtin_clzll(p[1]);
  const int guess = static_cast<int>((static_cast<uint64_t>(bits - 1) * 30102999u) / 100000000u) + 1;
  const int digits = at_least(p, kPowersOfTen[guess]) ? guess + 1 : guess;
  *divisions = digits - kKeptDigits;
  bool round_up;
  if (*divisions <= 19) {
    const uint64_t remainder = divide_by_power_of_ten(p, p[2] != 0 ? 3 : 2, *divisions);
    round_up = remainder >= 5 * kTenTo[*divisions - 1];
  } else {
    round_up = drop_digits(p, *divisions);
  }
  low = (static_cast<u128>(p[1]) << 64) | p[0];
  return round_up ? low + 1 : low;
}

u128 rounded_product_any(const Wide& x, const Wide& y, int* divisions) {
  if (fits_128(x) && y.w[1] == 0 && y.w[2] == 0) return rounded_product_narrow(low_128(x), y.w[0], divisions);
  if (fits_128(y) && x.w[1] == 0 && x.w[2] == 0) return rounded_product_narrow(low_128(y), x.w[0], divisions);
  return rounded_product(x, y, divisions);
}

WorkNumber multiply(const WorkNumber& a, const WorkNumber& b) {
  const auto [x, y, negative] = magnitudes(a, b);
  int divisions;
  const Wide m = wide_from(rounded_product_any(x, y, &divisions));
  const int32_t e = wrap_exponent(static_cast<int64_t>(a.exponent) + b.exponent + divisions);
  return packed_work_number(negative ? intrinsics::negate(m) : m, e);
}

}  // namespace intrinsics

extern "C" void QTR8MULX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r) {
  *r = intrinsics::multiply(*a, *b);
}
