// Lengths the printer records give in hundredths of a millimetre, in a
// device's pixels (rounded to the nearest).
#pragma once

#include <cstdint>

namespace printplatform {

inline int32_t hundredths_mm_to_pixels(int32_t hundredths_mm, int32_t dpi) {
  return static_cast<int32_t>((static_cast<int64_t>(hundredths_mm) * dpi + 1270) / 2540);
}

}  // namespace printplatform
