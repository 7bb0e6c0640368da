// The six figure decoders: each hands its own elements' geometry to the
// conversions and leaves the rest of the loop to run_decoder. A figure
// element shorter than the fields it must hold is refused (-1), so nothing
// is read past an element's end.
#include <algorithm>
#include <cstdlib>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/decoder_loop.h"

using namespace backdrop;

namespace {

// Turns the figure elements of an overlay into converted points, radii and widths. Each decoder
// checks its output pointers, bundles its arguments in a DecoderCall and passes run_decoder a
// lambda that judges one element: not its own, refused, consumed, or done. Positions go through
// the shared conversion with the caller's resolution and draw state, and the lambda tests the
// element's length before it reads the fields. A line or segment also gets a direction code as its
// primitiveCode, while rectangle, circle and ellipse get a fixed one.
constexpr uint16_t kLinePrimitive = 12;
// The last field read is the 16-bit value at byte 28, so 30 bytes are the least that hold them
// all.
constexpr int32_t kLineLayout = 30;      // points, repeat count and both width words
constexpr int32_t kTwoPointLayout = 10;  // header word and two positions
constexpr int32_t kCircleLayout = 8;
// Header word and three positions of 4 bytes: 2 + 3 * 4.
constexpr int32_t kThreePointLayout = 14;

// Without the origin the conversion receives a null state. The bytes must have been length-checked
// by the caller.
OverlayPackedPoint position(const DecodedElement& e, int32_t at, const DecoderCall& call, bool with_origin = true) {
  OverlayPackedPoint p{};
  foprintchgpos(&p, e.bytes + at, call.resolution, with_origin ? call.state : nullptr);
  return p;
}

// The line width of a line primitive: bytes 26-27 plus one, or, when that
// gives 0, the negated value at bytes 28-29 plus one.
uint8_t primitive_width(const DecodedElement& e, uint16_t resolution) {
  // Widened before the addition, so that 0xFFFF becomes 65536 instead of wrapping to 0.
  uint8_t width = converted_width(uint32_t{be16(e.bytes + 26)} + 1, resolution);
  if (width != 0) return width;
  // A stored -20 becomes 20 and is converted as 21. The sign is changed in 32 bits because 32768
  // does not fit in 16.
  int32_t negated = -int32_t{be16s(e.bytes + 28)};
  return converted_width(static_cast<uint32_t>(negated + 1), resolution);
}

// The length test has to come first: a shorter element does not hold the identifier in bytes 4 and
// 5.
bool is_line_primitive(const DecodedElement& e) {
  return e.classId == kElementDrawingPrimitive && e.length >= 6 && be16(e.bytes + 4) == kLinePrimitive;
}

// The box the points seen so far span, empty at first.
struct Span {
  // The limits start inverted, so the first point added replaces both the minimum and the maximum.
  int16_t min_x = 0x7FFF, min_y = 0x7FFF, max_x = -32767, max_y = -32767;
  void add(OverlayPackedPoint p) {
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
  }
};

// A rounded corner of the box from the arc's first and last point.
void set_corner(OverlayPrimitiveAttributes* a, OverlayPackedPoint first, OverlayPackedPoint last) {
  int16_t r = static_cast<int16_t>(std::abs(first.x - last.x));
  bool left = last.x < first.x;
  bool low = last.y < first.y;
  int corner = left ? (low ? 3 : 1) : (low ? 2 : 0);
  a->cornerRadius[corner] = r;
}

}  // namespace

BACKDROP_API int32_t fordline(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                              uint16_t resolution, const OverlayLineOutput* out, OverlayDrawState* state) {
  if (out == nullptr || !out->first || !out->second || !out->repeat || !out->count || !out->width) {
    return kOverlayBadArgument;
  }
  DecoderCall call{cursor, remaining, attributes, resolution, state};
  return run_decoder(call, {kEscape9 | kEscape19 | kEscape11 | kEscape63, true}, [&](const DecodedElement& e) {
    if (e.classId != kElementDrawingPrimitive) return Step::kNotMine;
    // A drawing primitive other than 12 is refused here, not handed back to the loop as an unknown
    // element.
    if (!is_line_primitive(e) || e.length < kLineLayout) return Step::kRefused;
    *out->first = position(e, 8, call);
    *out->second = position(e, 12, call);
    *out->repeat = position(e, 16, call);
    *out->count = be16(e.bytes + 22);
    *out->width = primitive_width(e, resolution);
    // Works on the converted points, so it has to follow the two assignments above.
    attributes->primitiveCode = direction_code(*out->first, *out->second);
    return Step::kDone;
  });
}

BACKDROP_API int32_t fordrect(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                              uint16_t resolution, const OverlayRectOutput* out, OverlayDrawState* state) {
  if (out == nullptr || !out->smallest || !out->largest || !out->drawn) return kOverlayBadArgument;
  DecoderCall call{cursor, remaining, attributes, resolution, state};
  DecoderRules rules{kEscape9 | kEscape19 | kEscape11 | kEscape20 | kEscape63, false};
  return run_decoder(call, rules, [&](const DecodedElement& e) {
    if (e.classId != kElementRectangle) return Step::kNotMine;
    if (e.length < kTwoPointLayout) return Step::kRefused;
    // The two corners may come in either order: (300, 40) and (100, 90) give smallest (100, 40)
    // and largest (300, 90).
    Span span;
    span.add(position(e, 2, call));
    span.add(position(e, 6, call));
    *out->smallest = {span.min_x, span.min_y};
    *out->largest = {span.max_x, span.max_y};
    *out->drawn = 1;
    attributes->primitiveCode = 16;
    return Step::kDone;
  });
}

// The radius is scaled as resolution * value / 1440. Multiplying first in 32 bits keeps the
// precision and cannot overflow with two 16-bit factors; 240 * 720 / 1440 gives 120.
BACKDROP_API int32_t fordcircle(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                uint16_t resolution, const OverlayCircleOutput* out, OverlayDrawState* state) {
  if (out == nullptr || !out->centre || !out->radius) return kOverlayBadArgument;
  DecoderCall call{cursor, remaining, attributes, resolution, state};
  DecoderRules rules{kEscape9 | kEscape19 | kEscape11 | kEscape20 | kEscape63, false};
  return run_decoder(call, rules, [&](const DecodedElement& e) {
    if (e.classId != kElementCircle) return Step::kNotMine;
    if (e.length < kCircleLayout) return Step::kRefused;
    *out->centre = position(e, 2, call);
    *out->radius = static_cast<int16_t>(uint32_t{resolution} * be16(e.bytes + 6) / 1440);
    attributes->primitiveCode = 48;
    return Step::kDone;
  });
}

// The box is spread over several elements, so lines and arcs are only gathered until escape 19
// closes the figure.
BACKDROP_API int32_t fordarchatch(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                  uint16_t resolution, const OverlayRectOutput* out, OverlayDrawState* state) {
  if (out == nullptr || !out->smallest || !out->largest) return kOverlayBadArgument;
  // Checked here because the radii are cleared before run_decoder is entered.
  if (attributes == nullptr) return kOverlayBadArgument;
  // A corner that gets no arc keeps radius 0, and nothing is left from an earlier figure.
  for (int16_t& r : attributes->cornerRadius) r = 0;
  // Lives outside the lambda because it has to last from one element to the next.
  Span span;
  DecoderCall call{cursor, remaining, attributes, resolution, state};
  int32_t result = run_decoder(call, {kEscape9 | kEscape19 | kEscape63, true}, [&](const DecodedElement& e) {
    switch (e.classId) {
      case kElementPolyline:
        if (e.length < kTwoPointLayout) return Step::kRefused;
        span.add(position(e, 2, call));
        span.add(position(e, 6, call));
        return Step::kConsumed;
      case kElementArcThreePoint: {
        if (e.length < kThreePointLayout) return Step::kRefused;
        // The arc's middle point at byte 6 is left out; the end points suffice for the box and the
        // corner.
        OverlayPackedPoint first = position(e, 2, call), last = position(e, 10, call);
        span.add(first);
        span.add(last);
        set_corner(attributes, first, last);
        return Step::kConsumed;
      }
      case kElementDrawingPrimitive: return Step::kConsumed;
      case kElementEscape: return e.escape == 19 ? Step::kDone : Step::kNotMine;
    }
    return Step::kNotMine;
  });
  // On failure the box outputs stay untouched, though corner radii may already have been set.
  if (result != 0) return result;
  *out->smallest = {span.min_x, span.min_y};
  *out->largest = {span.max_x, span.max_y};
  // Optional here, whereas fordrect insists on it.
  if (out->drawn != nullptr) *out->drawn = 1;
  return kOverlayOk;
}

// One call ends at a segment or at the end of the group. The decoder sets drawn and groupEnd to 1
// but does not clear them, so the caller has to reset them between calls to tell which it was.
BACKDROP_API int32_t fordsegline(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                 uint16_t resolution, const OverlaySegLineOutput* out, OverlayDrawState* state) {
  if (out == nullptr || !out->first || !out->second || !out->drawn || !out->junction || !out->endCode ||
      !out->inGroup || !out->groupEnd) {
    return kOverlayBadArgument;
  }
  DecoderCall call{cursor, remaining, attributes, resolution, state};
  DecoderRules rules{kEscape9 | kEscape11 | kEscape19 | kEscape63, true};
  return run_decoder(call, rules, [&](const DecodedElement& e) {
    // Opens a group and keeps going, so the flags reach the caller along with the segment behind
    // them. Flags of 0x213 split into junction 0x200 and end code 0x10.
    if (e.classId == kElementEscape && e.escape == 9) {
      if (e.length < kTwoPointLayout) return Step::kRefused;
      uint32_t flags = be32(e.bytes + 6);
      *out->junction = static_cast<int32_t>(flags & 0xF00);
      *out->endCode = static_cast<int32_t>(flags & 0xF0);
      *out->inGroup = 1;
      return Step::kConsumed;
    }
    if (e.classId == kElementEscape && e.escape == 19) {
      *out->inGroup = 0;
      *out->groupEnd = 1;
      return Step::kDone;
    }
    if (e.classId != kElementDisjointPolyline) return Step::kNotMine;
    if (e.length < kTwoPointLayout) return Step::kRefused;
    *out->first = position(e, 2, call);
    *out->second = position(e, 6, call);
    *out->drawn = 1;
    attributes->primitiveCode = direction_code(*out->first, *out->second);
    return Step::kDone;
  });
}

BACKDROP_API int32_t fordellipse(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                 uint16_t resolution, const OverlayEllipseOutput* out, OverlayDrawState* state) {
  if (out == nullptr || !out->centre || !out->radiusX || !out->radiusY) return kOverlayBadArgument;
  DecoderCall call{cursor, remaining, attributes, resolution, state};
  DecoderRules rules{kEscape9 | kEscape19 | kEscape11 | kEscape20 | kEscape63, true};
  return run_decoder(call, rules, [&](const DecodedElement& e) {
    if (e.classId != kElementEllipse) return Step::kNotMine;
    if (e.length < kThreePointLayout) return Step::kRefused;
    OverlayPackedPoint c = position(e, 2, call), first = position(e, 6, call), second = position(e, 10, call);
    // The two axis end points may come in either order. With centre (100, 100), first (100, 60)
    // and second (180, 100) the first shares the centre's x, so it gives radiusY 40 and the second
    // gives radiusX 80.
    bool upright = c.x == first.x;
    *out->centre = c;
    *out->radiusX = static_cast<int16_t>(std::abs((upright ? second.x : first.x) - c.x));
    *out->radiusY = static_cast<int16_t>(std::abs(c.y - (upright ? first.y : second.y)));
    attributes->primitiveCode = 80;
    return Step::kDone;
  });
}
