#include "runtime/nucleus/floatconv/powers/positive_base_power.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace floatconv {
namespace {

// Adding H = 1.5 x 2^48 leaves x rounded to sixteenths in the low bits of the
// sum (the sum's last place is 1/16).
constexpr double kH = 422212465065984.0;

// 16 / (16 + j): divides m by the table point 1 + j/16.
constexpr double kReciprocal[17] = {
    16.0 / 16, 16.0 / 17, 16.0 / 18, 16.0 / 19, 16.0 / 20, 16.0 / 21,
    16.0 / 22, 16.0 / 23, 16.0 / 24, 16.0 / 25, 16.0 / 26, 16.0 / 27,
    16.0 / 28, 16.0 / 29, 16.0 / 30, 16.0 / 31, 16.0 / 32};

// log2(1 + j/16), each the double nearest to the exact value.
constexpr double kLog2Point[17] = {
    0x0.0p+0,
    0x1.663f6fac91316p-4, 0x1.5c01a39fbd688p-3, 0x1.fbc16b902680ap-3,
    0x1.49a784bcd1b8bp-2, 0x1.91bba891f1709p-2, 0x1.d6753e032ea0fp-2,
    0x1.0c10500d63aa6p-1, 0x1.2b803473f7ad1p-1, 0x1.49a784bcd1b8bp-1,
    0x1.66a008e4788ccp-1, 0x1.82809d5be7073p-1, 0x1.9d5d9fd5010b3p-1,
    0x1.b74948f5532dap-1, 0x1.d053f6d260896p-1, 0x1.e88c6b3626a73p-1,
    0x1.0000000000000p+0};

// 2^(i/16) - 1, each the double nearest to the exact value.
constexpr double kExp2Point[16] = {
    0x0.0p+0,
    0x1.6ab0d9f3121ecp-5, 0x1.72b83c7d517aep-4, 0x1.1c3d373ab11c3p-3,
    0x1.837f0518db8a9p-3, 0x1.ef5326091a112p-3, 0x1.2ff6b54d8a89cp-2,
    0x1.6ac1f752150a5p-2, 0x1.a827999fcef32p-2, 0x1.e8451cfac061bp-2,
    0x1.159ca845541b7p-1, 0x1.389230547e120p-1, 0x1.5d13f32b5a75bp-1,
    0x1.83337bb0aa538p-1, 0x1.ab031b9f7490ep-1, 0x1.d495f454921b3p-1};

// log2(1 + u) / u - 1 as c1 + c2 u + .. + c8 u^7, one set per sign of u.
constexpr double kLogPositive[8] = {
    0.4426950408889634,  -0.7213475204444655,  0.48089834695205497, -0.3606737574148283,
    0.28853865369924825, -0.24042481332216814, 0.20516771447609009, -0.16157767088689848};
constexpr double kLogNegative[8] = {
    0.4426950408889634,  -0.721347520444495,   0.48089834695349276, -0.36067376279735935,
    0.2885386656386585,  -0.24047386381182606, 0.2051175369653475,  -0.2004501905847961};

// 2^f - 1 as d1 f + .. + d6 f^6.
constexpr double kExp[6] = {0.6931471805599468,   0.24022650695909842,  0.05550410865209362,
                            0.009618129113139511, 0.0013333818815479594, 0.0001540330470910536};

constexpr uint64_t kExponentMask = 0x7FF0000000000000ull;
constexpr uint64_t kOneExponent = 0x3FF0000000000000ull;
constexpr uint64_t kSignificandMask = 0x000FFFFFFFFFFFFFull;
// Clears the low 27 bits of the significand: the head of a head-and-tail
// pair, whose products with another head are exact.
constexpr uint64_t kHeadMask = 0xFFFFFFFFF8000000ull;
constexpr double kTwoTo54 = 18014398509481984.0;

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
double from_bits(uint64_t b) { return std::bit_cast<double>(b); }
double head(double x) { return from_bits(bits(x) & kHeadMask); }
uint32_t low_word(double x) { return static_cast<uint32_t>(bits(x)); }

double log_polynomial(double u) {
  const double* c = u >= 0.0 ? kLogPositive : kLogNegative;
  double p = c[7];
  for (int k = 6; k >= 0; --k) p = p * u + c[k];
  return p;
}

// Multiplies r (about 1) by 2^n through its exponent field. When the result
// would leave the normal range the field cannot hold it, and the scaling is
// done arithmetically so that it rounds gradually.
double scale_by_power_of_two(double r, int n) {
  const int field = static_cast<int>((bits(r) & kExponentMask) >> 52);
  if (field + n >= 1 && field + n <= 2046)
    return from_bits(bits(r) + (static_cast<uint64_t>(static_cast<int64_t>(n)) << 52));
  return std::ldexp(r, n);
}

}  // namespace

double positive_base_power(double x, double y) {
  // 1. x = 2^k x m, 1 <= m < 2. A subnormal x is first brought to the normal
  // range, since its exponent field says nothing about its size.
  int k_adjust = 0;
  if ((bits(x) & kExponentMask) == 0) {
    x = x * kTwoTo54;
    k_adjust = -54;
  }
  const int k = static_cast<int>((bits(x) & kExponentMask) >> 52) - 1023 + k_adjust;
  const double m = from_bits((bits(x) & kSignificandMask) | kOneExponent);

  // 2. j = round(16 m) - 16; r = m - (1 + j/16).
  const double t = m + kH;
  const int j = static_cast<int>(low_word(t) & 0xFFFFF) - 16;
  const double r = (kH - t) + m;

  // 3, 4. log2 m = log2(1 + j/16) + log2(1 + u), u = m / (1 + j/16) - 1.
  const double u = r * kReciprocal[j];
  const double l = u + u * log_polynomial(u);

  // 5. s + tail = log2 x, with sh the head of s.
  const double kd = static_cast<double>(k);
  const double s = (l + kLog2Point[j]) + kd;
  double tail = ((kd - s) + kLog2Point[j]) + l;
  const double sh = head(s);
  tail = (s - sh) + tail;

  // 6. z + zt = y x log2 x.
  const double yh = head(y);
  const double zh = sh * yh;
  const double zl = (y - yh) * sh + y * tail;
  const double z = zh + zl;
  const double zt = (zh - z) + zl;

  // 7.
  if (std::isnan(z)) return std::numeric_limits<double>::quiet_NaN();
  if (z <= -1023.0) return 0.0;
  if (z >= 1024.0) return std::numeric_limits<double>::max();

  // 8. i = round(16 z) mod 16; f = z - round16(z) + zt.
  const double tz = z + kH;
  const int i = static_cast<int>(low_word(tz) & 0xF);
  const double f = ((kH - tz) + z) + zt;
  const int sixteenths = static_cast<int>((tz - kH) * 16.0);  // round(16 z), exact

  // 9. q = 2^f - 1.
  double q = kExp[5];
  for (int d = 4; d >= 0; --d) q = q * f + kExp[d];
  q = q * f;

  // 10. 2^z = 2^(i/16) x 2^f x 2^((round(16 z) - i) / 16).
  const double result = ((q * kExp2Point[i] + q) + kExp2Point[i]) + 1.0;
  return scale_by_power_of_two(result, (sixteenths - i) / 16);
}

}  // namespace floatconv
