// Internal floating items: IEEE single (length 4) or double (any other length).
#pragma once

#include <cstdint>

namespace floatconv {

enum class FloatingClass {
  zero,     // exponent field zero: zero or subnormal, taken as 0
  finite,   // a normal number
  invalid,  // exponent field all ones: infinity or NaN
};

struct FloatingSource {
  FloatingClass kind;
  bool negative;     // the sign bit, also for zero and invalid values
  double magnitude;  // |value| widened to double; 0 unless finite
};

// Reads and classifies a floating item before any arithmetic touches it.
FloatingSource read_floating(const void* item, int32_t length);

// Stores a double result, rounded to single when length is 4.
void write_floating(void* item, int32_t length, double value);

inline constexpr int32_t kSingleLength = 4;

}  // namespace floatconv
