// A walk over loaded elements as the plug-ins make it: the kind and line
// scans at every element, and each attribute reader on the element it
// reads, and the text decoder from every element. Shared by the mutation test and the overlay fuzz target; it must
// end and stay inside the bytes given.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace overlay_walk {

// The text decoder from one element on, in both code modes.
inline void decode_text(const uint8_t* cursor, int32_t available, OverlayDrawState& state, OverlayTextElement& text) {
  for (uint8_t code_mode : {uint8_t{0}, uint8_t{3}}) {
    OverlayPackedPoint position{}, start{}, end{};
    OverlayTextContext context{&position, nullptr, state.fontList.names, state.fontList.entryLength, code_mode, 0, 0,
                               3, &start, &end};
    const uint8_t* at = cursor;
    int32_t left = available;
    (void)fordcharacter(&at, &left, &text, 1440, &context, &state);
  }
}

inline void walk(const uint8_t* cursor, int32_t available, OverlayDrawState& state) {
  OverlayPrimitiveAttributes attributes{};
  OverlayTextElement text{};
  while (available >= 2) {
    (void)foreadkindget(cursor, available);
    (void)fogetlineid_within(cursor, available);
    decode_text(cursor, available, state, text);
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
