// Steps of the element walks the plug-ins make over bytes they hold: moving
// the cursor on, and reading the next element's header with the segment
// markers passed.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace backdrop {

// Moves the cursor on by `length`: false (nothing moved) for a length of 0
// or less or one past the bytes left.
inline bool advance(const uint8_t** cursor, int32_t* remaining, int64_t length) {
  if (length <= 0 || length > *remaining) return false;
  *cursor += length;
  *remaining -= static_cast<int32_t>(length);
  return true;
}

// The header of the next element that is no segment marker: 0 with its
// class-and-id and length (0 for the image primitives), -1 when a marker
// runs past the bytes, or the element reader's failure.
inline int32_t next_element(const uint8_t** cursor, int32_t* remaining, uint16_t& class_id, int32_t& length) {
  while (true) {
    int32_t result = foreadclassid(*cursor, *remaining, &class_id, &length);
    if (result != kOverlaySegmentMarker) return result;
    if (!advance(cursor, remaining, 4)) return kOverlayPastData;
  }
}

}  // namespace backdrop
