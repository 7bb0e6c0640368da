// The pipeline that turns a floating source into the rounded integer of a
// fixed-point target with D digits and scale S: classify, scale, add one half,
// test the size, and take the integer part.
#pragma once

#include <cstdint>

#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

namespace floatconv {

struct RoundedInteger {
  enum Kind {
    zero,       // write the zero target
    value,      // write `magnitude` with the sign
    saturated,  // write the target's largest value with the sign
  } kind;
  bool negative;      // the sign bit of the source
  bool size_error;    // result 16
  uint128 magnitude;  // for `value`: the rounded magnitude (maybe beyond D digits)
};

struct FixedPointTarget {
  int scale;                     // S
  int digits;                    // D
  double saturation_threshold;   // unscaled magnitudes from here saturate on a size error
  uint128 beyond_127_bits;       // the integer taken when the value needs 128 bits or more
};

RoundedInteger round_to_integer(const void* source, int32_t source_length,
                                const FixedPointTarget& target);

// The last `count` decimal digits of `value` as characters, right-aligned in
// `out` (leading zeros kept).
void decimal_digits(uint128 value, char* out, int count);

}  // namespace floatconv
