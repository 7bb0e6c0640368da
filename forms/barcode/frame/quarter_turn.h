// Rotation of the PDF417 and MaxiCode entries: any angle reduced to 0, 90,
// 180 or 270 degrees clockwise.
#pragma once

#include <cstdint>

namespace barsymbols {

// Magnitude, remainder of 360 above 270, down to a multiple of 90, and for
// a negative angle 360 minus that (so -90 gives 270 and 360 gives 0).
inline int32_t ReduceRotation(int32_t degrees) {
  int64_t r = degrees < 0 ? -int64_t(degrees) : int64_t(degrees);
  if (r > 270) r %= 360;
  r = r / 90 * 90;
  if (degrees < 0 && r != 0) r = 360 - r;
  return int32_t(r);
}

}  // namespace barsymbols
