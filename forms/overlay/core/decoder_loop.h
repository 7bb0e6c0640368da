// The element loop every figure decoder runs: segment markers passed over,
// the shared attribute elements and the accepted escapes applied, and the
// decoder's own elements handed to it, until it says its figure is done.
// Every element is read only as far as its own length reaches.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace backdrop {

// Escape identifiers a decoder accepts, as a set.
enum EscapeSet : uint32_t {
  kEscape9 = 1u << 0,    // passes (the disjoint line reads its flags)
  kEscape11 = 1u << 1,   // lineEnd
  kEscape19 = 1u << 2,   // passes (ends the rounded box and a disjoint line group)
  kEscape20 = 1u << 3,   // lineEnd2
  kEscape63 = 1u << 4,   // a line definition
};

// One element at the cursor, as foreadclassid found it.
struct DecodedElement {
  const uint8_t* bytes;
  int32_t length;        // whole element, > 0
  uint16_t classId;      // header word & 0xFFE0
  uint16_t escape;       // identifier of an ESCAPE (0xFFFF when it holds none)
};

// What the decoder's own handler made of an element.
enum class Step {
  kNotMine,    // the loop applies it as an attribute or escape, or refuses it
  kConsumed,   // taken, the figure goes on
  kDone,       // taken, the figure is complete: the loop returns 0
  kRefused,    // -1, the cursor stays on it
};

struct DecoderRules {
  uint32_t escapes;          // EscapeSet
  bool lineColour;           // LINE COLOUR sets outlineColour
};

// The context of one decoder call.
struct DecoderCall {
  const uint8_t** cursor;
  int32_t* remaining;
  OverlayPrimitiveAttributes* attributes;
  uint16_t resolution;
  OverlayDrawState* state;
};

// The width divisor 14400 / resolution kept in 8 bits; 0 for a resolution
// that gives none (the decoders refuse it).
uint8_t width_divisor(uint16_t resolution);
// A 16-bit width in 1/1440 inch in device units, halved again at 1440.
uint8_t converted_width(uint32_t width, uint16_t resolution);
// 1 horizontal, 2 vertical, 3 slanted, by the first two points.
uint8_t direction_code(OverlayPackedPoint first, OverlayPackedPoint second);

// Runs the loop; `handler` is called for every element first. 0, -1, -6
// (a null argument or an unusable resolution) or the element reader's
// failure.
template <class Handler>
int32_t run_decoder(const DecoderCall& call, const DecoderRules& rules, Handler&& handler);

int32_t apply_shared_element(const DecoderCall& call, const DecoderRules& rules, const DecodedElement& e);
int32_t read_element(const DecoderCall& call, DecodedElement& e);
bool usable_call(const DecoderCall& call);

template <class Handler>
int32_t run_decoder(const DecoderCall& call, const DecoderRules& rules, Handler&& handler) {
  if (!usable_call(call)) return kOverlayBadArgument;
  while (true) {
    DecodedElement e{};
    int32_t result = read_element(call, e);
    if (result == kOverlaySegmentMarker) continue;
    if (result != 0) return result;
    Step step = handler(e);
    if (step == Step::kRefused) return kOverlayPastData;
    if (step == Step::kNotMine) {
      result = apply_shared_element(call, rules, e);
      if (result != 0) return result;
    }
    *call.cursor += e.length;
    *call.remaining -= e.length;
    if (step == Step::kDone) return kOverlayOk;
  }
}

}  // namespace backdrop
