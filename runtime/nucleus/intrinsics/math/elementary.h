// Pieces shared by the elementary functions, each computed in double
// precision by its own steps (no mathematics library), so that every result
// is that of these steps to the last bit.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kQuarterPi = 0.7853981633974483;

inline uint32_t high_word(double x) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(x) >> 32); }
inline uint32_t low_word(double x) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(x)); }
inline double from_words(uint32_t high, uint32_t low) {
  return std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low);
}

// The square root of y > 0: a seed from a table, then two Newton steps.
double square_root(double y);

// The result of a function of one double, or its domain error: the message
// (with the function's name) and a result of 0.0. x86-64 computes doubles
// in SSE registers at double precision, so there is no precision mode to set
// and restore around the steps.
struct DoubleResult {
  double value;
  uint32_t message;  // 0: no error
};
void deliver(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a, const char* name, DoubleResult r);

}  // namespace intrinsics
