// Multiplication of two work numbers, keeping at most 38 significant digits.
//
// The exact product of the magnitudes (up to 384 bits) is divided by ten
// until it is below 10^38; each division raises the exponent by one, and the
// remainder of the last one rounds the result half away from zero. The
// divisions are done at once, by the power of ten that leaves 38 digits: the
// product's digits are counted from its bit length and a table of powers,
// and the rounding is folded in by adding half that power first.
#include <array>

#include "runtime/nucleus/intrinsics/work_arithmetic.h"
#include "runtime/nucleus/intrinsics/wide_integer.h"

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

constexpr int kLargestFivePower = 27;  // 5^27 is the largest power of five below 2^64

constexpr std::array<WordDivisor, kLargestFivePower + 1> five_power_divisors() {
  std::array<WordDivisor, kLargestFivePower + 1> table{};
  uint64_t power = 1;
  for (int k = 1; k <= kLargestFivePower; ++k) {
    power *= 5;
    table[k] = word_divisor(power);
  }
  return table;
}
constexpr auto kFivePowerDivisors = five_power_divisors();

// The product without its last `count` digits (1 .. 78), rounded half up
// on the first of them: floor((N + 10^count / 2) / 10^count), which is the
// sum shifted right by `count` bits and divided by 5^count, up to 27
// factors of five per word division (against 19 digits for a division by a
// power of ten). The words are used in place.
u128 dropped_and_rounded(uint64_t* words, int count) {
  const ProductWords& power = kPowersOfTen[count];
  u128 carry = 0;
  for (int i = 0; i < kProductWords; ++i) {
    const uint64_t half = (power[i] >> 1) | (i + 1 < kProductWords ? power[i + 1] << 63 : 0);
    const u128 sum = static_cast<u128>(words[i]) + half + carry;
    words[i] = static_cast<uint64_t>(sum);
    carry = sum >> 64;
  }
  const int word_shift = count / 64, bit_shift = count % 64;
  for (int i = 0; i < kProductWords; ++i) {
    const uint64_t low = i + word_shift < kProductWords ? words[i + word_shift] : 0;
    const uint64_t high = i + word_shift + 1 < kProductWords ? words[i + word_shift + 1] : 0;
    words[i] = bit_shift == 0 ? low : (low >> bit_shift) | (high << (64 - bit_shift));
  }
  int n = used_words(words, kProductWords);
  for (int rest = count; rest > 0;) {
    const int step = rest < kLargestFivePower ? rest : kLargestFivePower;
    divide_words(words, n, kFivePowerDivisors[step]);
    rest -= step;
    n = used_words(words, n);
  }
  return (static_cast<u128>(words[1]) << 64) | words[0];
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
  return dropped_and_rounded(p, *divisions);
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
  if (*divisions > 19) return dropped_and_rounded(p, *divisions);
  const uint64_t remainder = divide_by_power_of_ten(p, p[2] != 0 ? 3 : 2, *divisions);
  low = (static_cast<u128>(p[1]) << 64) | p[0];
  return remainder >= 5 * kTenTo[*divisions - 1] ? low + 1 : low;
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
