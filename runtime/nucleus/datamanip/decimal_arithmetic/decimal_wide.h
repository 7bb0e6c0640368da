// Packed operands of up to 38 significant digits held as one unsigned
// 128-bit integer (10^38 < 2^128): multiplication and division of such
// values are single machine operations, and only the significant bytes are
// converted. The decimal arithmetic entries take this road whenever the
// operands and results fit, and the base-10^8 limbs otherwise; both write
// the same bytes.
#pragma once

#include <cstdint>

namespace datamanip {

using Wide = unsigned __int128;

constexpr int kWideDigits = 38;

// The digit positions of a packed item of `bytes` bytes (at most 32) from
// its first byte that is not zero, its first `unused` positions counting
// as zero: a bound on its digits that costs no conversion.
int packed_significant_digits(const uint8_t* packed, int bytes, int unused);

// The value of such an item of at most kWideDigits significant digits.
Wide wide_from_packed(const uint8_t* packed, int bytes, int unused);

// Writes the value (at most kWideDigits digits) as limbs_to_packed does:
// its low-order digits, zeros in the unused positions, the sign.
void wide_to_packed(Wide value, uint8_t* packed, int bytes, int unused, bool negative);

}  // namespace datamanip
