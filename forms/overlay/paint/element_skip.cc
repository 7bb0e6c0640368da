// Passing over the elements of a figure that a pass does not draw. Every
// length comes from the data and is held to the bytes left.
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_steps.h"
#include "forms/overlay/core/element_stream.h"
#include "forms/overlay/paint/element_walkers.h"

namespace backdrop::paint {
namespace {

constexpr uint16_t kBitmapPrimitive = 18;
constexpr uint32_t kJoinedTotalOffset = 24;   // where the reader stored a joined image's data length
constexpr uint8_t kTotalNotStored = 0xF0;     // element byte 16: the reader left the total out

// Whether the element ends a figure of the kind.
bool ends_kind(int32_t kind, uint16_t class_id, const uint8_t* e, int32_t available) {
  switch (kind) {
    case kKindLine:
      return class_id == kElementDrawingPrimitive && primitive_identifier(e, available) == kLinePrimitive;
    case kKindCircle: return class_id == kElementCircle;
    case kKindRectangle: return class_id == kElementRectangle;
    case kKindRuledFigure: case kKindRuledFigure4: case kKindRoundedHatchedBox:
      return class_id == kElementEscape && escape_identifier(e, available) == 19;
    case kKindText: return class_id == kElementText;
    case kKindEllipse: return class_id == kElementEllipse;
    case kKindDisjointPolyline: return class_id == kElementDisjointPolyline;
    case kKindBoxText: return class_id == kElementBoxText;
  }
  return false;
}

// A joined bitmap primitive: its header and partition word, then the data
// whose total the reader stored. -1 when the total is not there or runs past.
int64_t joined_image_length(const uint8_t* e, int32_t available) {
  if (available < static_cast<int32_t>(kJoinedTotalOffset + 4) || e[16] == kTotalNotStored) return -1;
  uint32_t total = 0;
  for (int i = 3; i >= 0; --i) total = (total << 8) | e[kJoinedTotalOffset + i];
  return int64_t{total} + 4;
}

// The raster image: up to and including its first drawing primitive, whose
// partitions are passed one by one.
int32_t skip_raster(const uint8_t** cursor, int32_t* remaining) {
  while (true) {
    if (*remaining < 2) return kOverlayPastData;
    uint16_t class_id = be16(*cursor) & 0xFFE0;
    int32_t length = full_element_length(*cursor, *remaining);
    if (!advance(cursor, remaining, length)) return kOverlayPastData;
    if (class_id == kElementDrawingPrimitive) return kOverlayOk;
  }
}

}  // namespace

int32_t skip_kind(const uint8_t** cursor, int32_t* remaining, int32_t kind) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr) return kOverlayBadArgument;
  if (kind == kKindDotImage) return skip_raster(cursor, remaining);
  bool known = (kind >= kKindLine && kind <= kKindEllipse) || kind == kKindDisjointPolyline ||
               kind == kKindBitmapImage || kind == kKindBoxText;
  if (!known) return kOverlayPastData;
  while (true) {
    uint16_t class_id = 0;
    int32_t length = 0;
    int32_t result = next_element(cursor, remaining, class_id, length);
    if (result != 0) return result;
    const uint8_t* e = *cursor;
    if (kind == kKindBitmapImage && class_id == kElementDrawingPrimitive &&
        primitive_identifier(e, *remaining) == kBitmapPrimitive) {
      return advance(cursor, remaining, joined_image_length(e, *remaining)) ? kOverlayOk : kOverlayPastData;
    }
    // Other primitives reported without a length are walked by their partitions.
    if (length == 0) length = full_element_length(e, *remaining);
    if (!advance(cursor, remaining, length)) return kOverlayPastData;
    if (ends_kind(kind, class_id, e, length)) return kOverlayOk;
  }
}

}  // namespace backdrop::paint
