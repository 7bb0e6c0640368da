// The product of two packed operands of 16 bytes (31 digit positions and
// the sign) written into a packed item of 32 bytes, for products longer
// than the 38 digits of the wide form. Each operand is read straight from
// its nibbles into two 64-bit halves of 16 and 15 digits (base 10^16), the
// product is three 128-bit multiplications and three divisions, and the
// result goes back as four 16-digit words of nibbles shifted past the sign.
#pragma once

#include <cstdint>

namespace datamanip {

// Writes a x b into `product` (32 bytes), its first `product_unused` digit
// positions 0, the sign 0xD when `negative`, else 0xC. The first
// `multiplier_unused` digit positions of the multiplier count as 0. Digits
// beyond the product's positions are dropped, as the base-10^8 limbs drop
// them; half-bytes above 9 weigh as their value, as there.
void long_product(const uint8_t* multiplicand, const uint8_t* multiplier, int multiplier_unused, uint8_t* product,
                  int product_unused, bool negative);

}  // namespace datamanip
