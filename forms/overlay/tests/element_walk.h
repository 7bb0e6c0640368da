// A walk over loaded elements as the plug-ins make it: the kind and line
// scans at every element, and each attribute reader on the element it
// reads. Shared by the mutation test and the overlay fuzz target; it must
// end and stay inside the bytes given.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace overlay_walk {

inline void walk(const uint8_t* cursor, int32_t available, OverlayDrawState& state) {
  OverlayPrimitiveAttributes attributes{};
  while (available >= 2) {
    (void)foreadkindget(cursor, available);
    (void)fogetlineid_within(cursor, available);
    uint16_t class_id = 0;
    int32_t length = 0;
    int32_t result = foreadclassid(cursor, available, &class_id, &length);
    if (result == kOverlaySegmentMarker) length = 4;
    else if (result != 0 || length <= 0 || length > available) return;
    switch (class_id) {
      case 0x5040: foreadlinekind(cursor, &attributes, &state); break;
      case 0x5140: foreadlinekind2(cursor, &attributes, &state); break;
      case 0x54C0: foreadlinekindEx(cursor, &attributes); break;
      case 0x54E0: foreadlinekindEx2(cursor, &attributes); break;
      case kElementFontList: (void)foreadfontdef(cursor, length, &state, nullptr); break;
      case kElementEscape:
        foreadlinedef(cursor, &attributes, &state);
        (void)fordlineend(cursor);
        break;
      default: break;
    }
    cursor += length;
    available -= length;
  }
}

}  // namespace overlay_walk
