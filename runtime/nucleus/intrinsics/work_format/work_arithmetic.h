// The work-number arithmetic as the library's own code calls it: by value,
// without the RCB the exported entries take and pass on.
#pragma once

#include <cstdint>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

WorkNumber work_number(int64_t value, int32_t exponent);  // small constants: {value, exponent}

WorkNumber add(const WorkNumber& a, const WorkNumber& b);
WorkNumber subtract(const WorkNumber& a, const WorkNumber& b);
WorkNumber negate(const WorkNumber& x);
int compare(const WorkNumber& a, const WorkNumber& b);  // -1, 0, 1
bool is_negative(const WorkNumber& x);
bool is_zero(const WorkNumber& x);
// M / 10 truncated toward zero; the remainder of the magnitude in *remainder.
WorkNumber divide_by_ten(const WorkNumber& x, int* remainder);

// At most 38 significant digits, rounded half away from zero on the first
// dropped digit.
WorkNumber multiply(const WorkNumber& a, const WorkNumber& b);
// A zero dividend is returned as passed; a zero divisor gives
// (2^127 - 1) x 10^32767 with the quotient's sign.
WorkNumber divide(const WorkNumber& a, const WorkNumber& b);

double power_of_ten(int32_t n);  // 10^n by |n| multiplications by 10.0

}  // namespace intrinsics
