// Unsigned decimal integers of up to 88 digits in base 10^8 limbs, the work
// form of the decimal arithmetic entries, and their packed form. Eight
// digits make four packed bytes, and a column of products of such limbs
// sums without carrying inside 64 bits.
#pragma once

#include <cstdint>

namespace datamanip {

constexpr uint32_t kLimbBase = 100000000;
constexpr int kLimbDigits = 8;

struct Limbs {
  static constexpr int kCapacity = 11;
  uint32_t limb[kCapacity];    // least significant first
  int size = 0;                // limbs in use; the top one is not 0 (0 limbs: zero)
};

// Reads the digits of a packed item of `bytes` bytes (at most 32), all but
// its first `unused` digit positions, which count as 0.
Limbs limbs_from_packed(const uint8_t* packed, int bytes, int unused);

// Writes the value's low-order digits into a packed item of `bytes` bytes
// (at most 32): its first `unused` digit positions get 0, the others the
// digits, the last half-byte the sign (0xD when `negative`, else 0xC).
void limbs_to_packed(const Limbs& value, uint8_t* packed, int bytes, int unused, bool negative);

// The same from a digit string (most significant first).
void digits_to_packed(const uint8_t* digits, int count, uint8_t* packed, int bytes, int first, bool negative);

// The value's decimal digits, most significant first, without leading zeros
// (none for zero); `digits` holds kCapacity x kLimbDigits. Returns their number.
int limbs_to_digits(const Limbs& value, uint8_t* digits);

int digit_count(const Limbs& value);
bool is_zero(const Limbs& value);

// product = a x b; the digits of a and b together at most 88.
Limbs multiply(const Limbs& a, const Limbs& b);

// Quotient and remainder of u by a non-zero v.
void divide(const Limbs& u, const Limbs& v, Limbs& quotient, Limbs& remainder);

// a / 10^t truncated, and a mod 10^n.
Limbs drop_low_digits(const Limbs& a, int64_t t);
Limbs keep_low_digits(const Limbs& a, int n);

// A packed sign half-byte of 0xB or 0xD is negative.
inline bool packed_negative(const uint8_t* packed, int bytes) {
  const uint8_t sign = packed[bytes - 1] & 0x0F;
  return sign == 0xB || sign == 0xD;
}

}  // namespace datamanip
