// Unsigned decimal integers of up to 81 digits in base 10^9 limbs, the work
// form of the decimal arithmetic entries, and their packed form.
#pragma once

#include <cstdint>

namespace datamanip {

constexpr uint32_t kLimbBase = 1000000000;
constexpr int kLimbDigits = 9;

struct Limbs {
  static constexpr int kCapacity = 9;
  uint32_t limb[kCapacity];    // least significant first
  int size = 0;                // limbs in use; the top one is not 0 (0 limbs: zero)
};

// Reads `count` digit half-bytes of a packed item, from half-byte `first`
// (half-byte 0 is the high half of the first byte). At most 81 digits.
Limbs limbs_from_packed(const uint8_t* packed, int first, int count);

// Writes the value's low-order digits into the digit half-bytes of a packed
// item of `bytes` bytes: half-bytes `first` to the one before the sign get
// the digits, those before `first` get 0, the last one the sign (0xD when
// `negative`, else 0xC).
void limbs_to_packed(const Limbs& value, uint8_t* packed, int bytes, int first, bool negative);

// The same from a digit string (most significant first).
void digits_to_packed(const uint8_t* digits, int count, uint8_t* packed, int bytes, int first, bool negative);

// The value's decimal digits, most significant first, without leading zeros
// (none for zero); `digits` holds 81. Returns their number.
int limbs_to_digits(const Limbs& value, uint8_t* digits);

int digit_count(const Limbs& value);
bool is_zero(const Limbs& value);

// product = a x b; the digits of a and b together at most 81.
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
