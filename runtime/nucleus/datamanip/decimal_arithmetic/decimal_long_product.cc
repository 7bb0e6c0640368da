#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_long_product.h"

#include <cstring>

#include "runtime/nucleus/datamanip/decimal_arithmetic/packed_pairs.h"

namespace datamanip {
namespace {

using Wide = unsigned __int128;

uint64_t load_big_endian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

void store_big_endian(uint64_t v, uint8_t* p) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// The value of sixteen half-bytes, the first one most significant, each
// weighing its value times its power of ten. Neighbouring lanes are joined
// in four steps (digits into pairs, pairs into fours, eights, sixteen):
// a lane of high x 2^k + low becomes high x 10^j + low by subtracting
// high x (2^k - 10^j), which never borrows from the lane above.
uint64_t value_of_nibbles(uint64_t x) {
  x -= ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) * (16 - 10);
  x -= ((x >> 8) & 0x00FF00FF00FF00FFull) * (256 - 100);
  x -= ((x >> 16) & 0x0000FFFF0000FFFFull) * (65536 - 10000);
  x -= (x >> 32) * (4294967296ull - 100000000ull);
  return x;
}

// An operand of 16 packed bytes as high x 10^16 + low: the sign half-byte
// shifted out leaves 31 digit half-bytes, the low 16 in one word and the
// 15 above in the other; the first `unused` of them are cleared.
struct Halves {
  uint64_t high, low;
};

Halves operand_halves(const uint8_t* packed, int unused) {
  const uint64_t first = load_big_endian(packed), second = load_big_endian(packed + 8);
  uint64_t high_nibbles = first >> 4;
  const uint64_t low_nibbles = second >> 4 | first << 60;
  if (unused > 0) high_nibbles &= (uint64_t{1} << (60 - 4 * unused)) - 1;
  return {value_of_nibbles(high_nibbles), value_of_nibbles(low_nibbles)};
}

// t / 10^16 and its remainder, for a t whose quotient fits 64 bits.
uint64_t divide_by_ten_to_16(Wide t, uint64_t& remainder) {
  const uint64_t quotient = static_cast<uint64_t>(t / kTenTo16);
  remainder = static_cast<uint64_t>(t) - quotient * kTenTo16;
  return quotient;
}

// v (below 10^16) as sixteen half-bytes, its first digit in the top one.
uint64_t nibbles_of(uint64_t v) {
  uint8_t bytes[8];
  put_sixteen(v, bytes);
  return load_big_endian(bytes);
}

}  // namespace

void long_product(const uint8_t* multiplicand, const uint8_t* multiplier, int multiplier_unused, uint8_t* product,
                  int product_unused, bool negative) {
  const Halves a = operand_halves(multiplicand, 0), b = operand_halves(multiplier, multiplier_unused);
  // Each half is below 1.7 x 10^16 even with half-bytes above 9, so every
  // partial product and carry below fits its type and every quotient 64 bits.
  uint64_t words[4];
  const uint64_t carry0 = divide_by_ten_to_16(Wide{a.low} * b.low, words[0]);
  const uint64_t carry1 = divide_by_ten_to_16(Wide{a.high} * b.low + Wide{a.low} * b.high + carry0, words[1]);
  words[3] = divide_by_ten_to_16(Wide{a.high} * b.high + carry1, words[2]);
  // The top word holds what is left of the product's positions (63 less the
  // unused ones, 48 of them in the three words below).
  const int top_digits = 63 - product_unused - 48;
  if (top_digits < 16) words[3] %= power_of_ten(top_digits);
  uint64_t nibbles[4];
  for (int i = 0; i < 4; ++i) nibbles[i] = nibbles_of(words[i]);
  // The 64 half-bytes of the product, shifted one place for the sign.
  const uint64_t sign = negative ? 0x0D : 0x0C;
  store_big_endian(nibbles[3] << 4 | nibbles[2] >> 60, product);
  store_big_endian(nibbles[2] << 4 | nibbles[1] >> 60, product + 8);
  store_big_endian(nibbles[1] << 4 | nibbles[0] >> 60, product + 16);
  store_big_endian(nibbles[0] << 4 | sign, product + 24);
}

}  // namespace datamanip
