// The sizes the primitives accept. Overlay coordinates are 16-bit values
// of 1/1440 inch; the limits leave room for any mapping the plug-in sets up
// while keeping every sum and device conversion inside 32 bits and every
// figure to a bounded number of dashes.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace backdrop {

inline constexpr int32_t kLargestCoordinate = 1 << 20;
inline constexpr int32_t kLargestWidth = 1 << 20;

inline bool coordinates_in_range(std::initializer_list<int32_t> values) {
  for (int32_t v : values)
    if (v > kLargestCoordinate || v < -kLargestCoordinate) return false;
  return true;
}

inline bool width_in_range(int32_t width) { return width >= 0 && width <= kLargestWidth; }

}  // namespace backdrop
