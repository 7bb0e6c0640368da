// The 192-bit integer of a work number as three 64-bit words, for the
// arithmetic to work a word at a time instead of a 16-bit limb at a time.
// Every operation is modulo 2^192, as the work format's own arithmetic is.
#pragma once

#include <cstdint>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

using u128 = unsigned __int128;

struct Wide {
  uint64_t w[3];  // w[0] least significant
};

inline Wide unpack(const WorkNumber& x) {
  Wide r{};
  for (int i = 0; i < kWorkLimbs; ++i)
    r.w[i / 4] |= static_cast<uint64_t>(static_cast<uint16_t>(x.limbs[i])) << (16 * (i % 4));
  return r;
}

inline void pack(const Wide& m, int32_t exponent, WorkNumber& x) {
  for (int i = 0; i < kWorkLimbs; ++i) x.limbs[i] = static_cast<int32_t>((m.w[i / 4] >> (16 * (i % 4))) & 0xFFFF);
  x.exponent = exponent;
}

inline WorkNumber packed_work_number(const Wide& m, int32_t exponent) {
  WorkNumber x;
  pack(m, exponent, x);
  return x;
}

inline Wide wide_from(u128 v) { return Wide{{static_cast<uint64_t>(v), static_cast<uint64_t>(v >> 64), 0}}; }

inline bool is_negative(const Wide& m) { return (m.w[2] >> 63) != 0; }
inline bool is_zero(const Wide& m) { return (m.w[0] | m.w[1] | m.w[2]) == 0; }
inline bool fits_128(const Wide& m) { return m.w[2] == 0; }
inline u128 low_128(const Wide& m) { return (static_cast<u128>(m.w[1]) << 64) | m.w[0]; }

inline Wide add(const Wide& a, const Wide& b) {
  Wide r;
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<uint64_t>(s);
    carry = s >> 64;
  }
  return r;
}

inline Wide negate(const Wide& a) { return add(Wide{{~a.w[0], ~a.w[1], ~a.w[2]}}, Wide{{1, 0, 0}}); }
inline Wide magnitude(const Wide& a) { return is_negative(a) ? negate(a) : a; }

// The magnitudes of two operands and whether exactly one was negative: the
// sign of their product and quotient.
struct Magnitudes {
  Wide a, b;
  bool negative_result;
};
inline Magnitudes magnitudes(const WorkNumber& a, const WorkNumber& b) {
  const Wide a_m = unpack(a);
  const Wide b_m = unpack(b);
  return {magnitude(a_m), magnitude(b_m), is_negative(a_m) != is_negative(b_m)};
}

inline Wide multiply_small(const Wide& a, uint64_t factor) {
  Wide r;
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 p = static_cast<u128>(a.w[i]) * factor + carry;
    r.w[i] = static_cast<uint64_t>(p);
    carry = p >> 64;
  }
  return r;
}

// 10^0 .. 10^19.
inline constexpr uint64_t kTenTo[20] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};

inline constexpr u128 kTenTo38 = static_cast<u128>(kTenTo[19]) * kTenTo[19];

// M x 10^count modulo 2^192: what `count` multiplications by ten leave. From
// 192 on the factor 2^count makes the result zero.
inline Wide scale_up(Wide m, uint64_t count) {
  if (count >= 192) return Wide{};
  while (count > 0) {
    const uint64_t step = count < 19 ? count : 19;
    m = multiply_small(m, kTenTo[step]);
    count -= step;
  }
  return m;
}

// Divides the unsigned number of `n` words in place; returns the remainder.
inline uint64_t divide_words(uint64_t* words, int n, uint64_t divisor) {
  u128 remainder = 0;
  for (int i = n - 1; i >= 0; --i) {
    const u128 current = (remainder << 64) | words[i];
    words[i] = static_cast<uint64_t>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<uint64_t>(remainder);
}

// Exponents are 32-bit and wrap like the format's own integer arithmetic.
inline int32_t wrap_exponent(int64_t e) { return static_cast<int32_t>(static_cast<uint32_t>(e)); }

}  // namespace intrinsics
