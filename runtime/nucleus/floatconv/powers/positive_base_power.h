// x ** y for x > 0 as 2^(y x log2 x), with log2 x and the product carried as
// a head and a tail, through table-driven polynomials of our own so that the
// result is the same bit for bit on every machine.
#pragma once

namespace floatconv {

// The result for a positive base (normal, subnormal or infinite). Overflow
// gives the largest finite double, underflow +0; a NaN exponent gives NaN.
double positive_base_power(double x, double y);

}  // namespace floatconv
