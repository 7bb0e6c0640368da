// Multiplication of two work numbers, keeping at most 38 significant digits.
//
// The exact product of the magnitudes (up to 384 bits) is divided by ten
// until it is below 10^38; each division raises the exponent by one, and the
// remainder of the last one rounds the result half away from zero. The
// divisions are done in one step by the right power of ten: the product's
// bit length bounds its digit count from below, so at most one or two single
// steps by ten follow.
#include "runtime/nucleus/intrinsics/work_arithmetic.h"
#include "runtime/nucleus/intrinsics/wide_integer.h"

namespace intrinsics {
namespace {

constexpr int kProductWords = 6;

int bit_length(const uint64_t* words, int n) {
  for (int i = n - 1; i >= 0; --i)
    if (words[i] != 0) return 64 * i + 64 - __builtin_clzll(words[i]);
  return 0;
}

int used_words(const uint64_t* words, int n) {
  while (n > 0 && words[n - 1] == 0) --n;
  return n;
}

bool below_ten_to_38(const uint64_t* words, int n) {
  for (int i = 2; i < n; ++i)
    if (words[i] != 0) return false;
  return ((static_cast<u128>(words[1]) << 64) | words[0]) < kTenTo38;
}

void divide_by_power_of_ten(uint64_t* words, int n, int count) {
  while (count > 0) {
    const int step = count < 19 ? count : 19;
    n = used_words(words, n);
    if (n == 0) return;
    divide_words(words, n, kTenTo[step]);
    count -= step;
  }
}

}  // namespace

WorkNumber multiply(const WorkNumber& a, const WorkNumber& b) {
  const auto [x, y, negative] = magnitudes(a, b);

  uint64_t p[kProductWords] = {};
  for (int i = 0; i < 3; ++i) {
    u128 carry = 0;
    for (int j = 0; j < 3; ++j) {
      const u128 t = static_cast<u128>(x.w[i]) * y.w[j] + p[i + j] + carry;
      p[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
    p[i + 3] = static_cast<uint64_t>(carry);
  }

  // The fewest divisions by ten that bring the product below 10^38, and the
  // digit the last of them drops.
  int divisions = 0;
  int dropped = 0;
  if (!below_ten_to_38(p, kProductWords)) {
    // A number of L bits has at least floor((L - 1) log10 2) + 1 digits; the
    // factor is just below log10 2, so this never overestimates.
    const int length = bit_length(p, kProductWords);
    const int digits = static_cast<int>((static_cast<uint64_t>(length - 1) * 30102999u) / 100000000u) + 1;
    if (digits > 38) {
      divisions = digits - 38;
      divide_by_power_of_ten(p, kProductWords, divisions - 1);
      dropped = static_cast<int>(divide_words(p, used_words(p, kProductWords), 10));
    }
    while (!below_ten_to_38(p, kProductWords)) {
      dropped = static_cast<int>(divide_words(p, used_words(p, kProductWords), 10));
      ++divisions;
    }
  }
  u128 result = (static_cast<u128>(p[1]) << 64) | p[0];
  if (divisions > 0 && dropped >= 5) result += 1;
  const Wide m = wide_from(result);
  const int32_t e = wrap_exponent(static_cast<int64_t>(a.exponent) + b.exponent + divisions);
  return packed_work_number(negative ? intrinsics::negate(m) : m, e);
}

}  // namespace intrinsics

extern "C" void QTR8MULX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r) {
  *r = intrinsics::multiply(*a, *b);
}
