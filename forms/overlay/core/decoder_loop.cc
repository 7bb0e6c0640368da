// The shared part of the figure decoders: reading the next element, the
// attribute elements and escapes every decoder applies alike, and the width
// and direction rules.
#include "forms/overlay/core/decoder_loop.h"

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"

namespace backdrop {
namespace {

// Both the dividend of the width divisor and the highest resolution accepted: above it the
// quotient would be 0.
constexpr uint16_t kMaxResolution = 14400;

uint32_t escape_bit(uint16_t identifier) {
  switch (identifier) {
    case 9: return kEscape9;
    case 11: return kEscape11;
    case 19: return kEscape19;
    case 20: return kEscape20;
    case 63: return kEscape63;
  }
  // No bit for an unlisted identifier, including the 0xFFFF of an element that is no escape, so
  // the mask test in apply_escape refuses it whatever the rules accept.
  return 0;
}

// The 16-bit value at bytes 2-3 of an element that holds it.
bool value_at_2(const DecodedElement& e, uint16_t& value) {
  // Two header bytes and two value bytes; without this check a shorter element would be read past
  // its end.
  if (e.length < 4) return false;
  value = be16(e.bytes + 2);
  return true;
}

int32_t apply_escape(const DecoderCall& call, const DecoderRules& rules, const DecodedElement& e) {
  uint32_t bit = escape_bit(e.escape);
  if ((rules.escapes & bit) == 0) return kOverlayPastData;
  OverlayPrimitiveAttributes* a = call.attributes;
  // Escapes 9 and 19 match none of these three tests: when accepted they succeed and change no
  // attribute.
  if (bit == kEscape11) a->lineEnd = static_cast<int16_t>(fordlineend(e.bytes));
  if (bit == kEscape20) a->lineEnd2 = static_cast<int16_t>(fordlineend(e.bytes));
  if (bit == kEscape63) foreadlinedef(e.bytes, a, call.state);
  return kOverlayOk;
}

}  // namespace

uint8_t width_divisor(uint16_t resolution) {
  // Zero doubles as the refusal: usable_call tests for it before the loop starts, which keeps
  // converted_width from dividing by zero.
  if (resolution == 0 || resolution > kMaxResolution) return 0;
  return static_cast<uint8_t>(kMaxResolution / resolution);
}

uint8_t converted_width(uint32_t width, uint16_t resolution) {
  // Multiplied before dividing to keep precision: width 30 at 240 has divisor 60 and gives 300 /
  // 60 = 5. At 1440 the divisor is 10, so 30 stays 30 and is then halved to 15.
  uint32_t value = width * 10 / width_divisor(resolution);
  if (resolution == 1440) value /= 2;
  return static_cast<uint8_t>(value);
}

uint8_t direction_code(OverlayPackedPoint first, OverlayPackedPoint second) {
  // Tested first, so two identical points count as horizontal.
  if (first.y == second.y) return 1;
  if (first.x == second.x) return 2;
  return 3;
}

bool usable_call(const DecoderCall& call) {
  return call.cursor != nullptr && *call.cursor != nullptr && call.remaining != nullptr &&
         call.attributes != nullptr && width_divisor(call.resolution) != 0;
}

int32_t read_element(const DecoderCall& call, DecodedElement& e) {
  uint16_t class_id = 0;
  int32_t length = 0;
  int32_t result = foreadclassid(*call.cursor, *call.remaining, &class_id, &length);
  if (result == kOverlaySegmentMarker) {
    // The marker is stepped over here because run_decoder goes straight to the next element
    // without moving the cursor itself. With fewer than 4 bytes left, cursor and count stay
    // untouched.
    if (*call.remaining < 4) return kOverlayPastData;
    *call.cursor += 4;
    *call.remaining -= 4;
    return result;
  }
  if (result != 0) return result;
  // An image primitive is reported without a length: no decoder can pass it.
  if (length <= 0) return kOverlayPastData;
  e = {*call.cursor, length, class_id, class_id == kElementEscape ? escape_identifier(*call.cursor, length) : uint16_t{0xFFFF}};
  return kOverlayOk;
}

// Leaves the cursor alone: run_decoder advances only after a 0 result, so a refused element is
// still under the cursor when the decoder returns.
int32_t apply_shared_element(const DecoderCall& call, const DecoderRules& rules, const DecodedElement& e) {
  OverlayPrimitiveAttributes* a = call.attributes;
  uint16_t value = 0;
  switch (e.classId) {
    case kElementEscape: return apply_escape(call, rules, e);
    // The four type readers return nothing; an element too short for its type leaves the
    // attributes as they were and is still passed over, whereas a short width or colour element
    // ends the decoding.
    case kElementLineType: foreadlinekind(e.bytes, a, call.state); return kOverlayOk;
    case kElementEdgeType: foreadlinekind2(e.bytes, a, call.state); return kOverlayOk;
    case kElementExtLineType: foreadlinekindEx(e.bytes, a); return kOverlayOk;
    case kElementExtEdgeType: foreadlinekindEx2(e.bytes, a); return kOverlayOk;
    case kElementLineWidth:
      if (!value_at_2(e, value)) return kOverlayPastData;
      a->lineWidth = converted_width(value, call.resolution);
      return kOverlayOk;
    case kElementEdgeWidth:
      if (!value_at_2(e, value)) return kOverlayPastData;
      a->edgeWidth = converted_width(value, call.resolution);
      return kOverlayOk;
    case kElementLineColour:
      if (e.length < 3) return kOverlayPastData;
      // Where the rules leave line colour out, the element is still length-checked and consumed,
      // just without effect.
      if (rules.lineColour) a->outlineColour = foprintcolor(e.bytes[2], call.state);
      return kOverlayOk;
    case kElementEdgeColour:
      if (e.length < 3) return kOverlayPastData;
      // Shares outlineColour with the line colour, so where both apply the later element wins.
      a->outlineColour = foprintcolor(e.bytes[2], call.state);
      return kOverlayOk;
    case kElementFillColour:
      if (e.length < 3) return kOverlayPastData;
      a->fillColour = foprintcolor(e.bytes[2], call.state);
      return kOverlayOk;
    case kElementInteriorStyle:
      if (!value_at_2(e, value)) return kOverlayPastData;
      // Style 3 alone turns hatching on; any other value clears an earlier setting.
      a->hatchStyle = value == 3 ? 1 : 0;
      return kOverlayOk;
    case kElementHatchIndex:
      if (e.length < 4) return kOverlayPastData;
      a->hatchNumber = foprinthatchidx(e.bytes);
      return kOverlayOk;
    case kElementEdgeVisibility:
      if (!value_at_2(e, value)) return kOverlayPastData;
      a->edgeVisible = value == 1 ? 1 : 0;
      return kOverlayOk;
  }
  // A class that neither the handler nor this switch knows stops the decoder instead of being
  // skipped.
  return kOverlayPastData;
}

}  // namespace backdrop
