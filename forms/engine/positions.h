// Positions on the page in device units. A form definition may give sizes,
// pitches and factors whose products and sums leave the 32-bit range; such
// a position stops at the range's edge instead of wrapping (the text then
// lies off the page, as it would at its true place).
#pragma once

#include <algorithm>
#include <cstdint>

namespace formengine {

inline int32_t clamped_position(int64_t position) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

// `x` moved by `by`.
inline int32_t position_plus(int32_t x, int64_t by) { return clamped_position(int64_t{x} + by); }

}  // namespace formengine
