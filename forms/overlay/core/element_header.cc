// The element stream of an overlay picture: element headers (short and long
// form, segment markers), the kind of the next drawable element, and the
// line identification scan.
#include "forms/overlay/overlay.h"
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"

namespace backdrop {

// Reads the element stream one header at a time: the low five bits of the header word give the
// parameter length, the rest the class and id, and 31 in the low bits means that partitions
// follow. foreadclassid delivers one element, foreadkindget steps over elements with it until a
// drawable one turns up, and next_drawing_kind repeats that scan behind segment markers.
// foreadclassid gives length 0 for the primitives 4 and 18, so a walker that has to step over
// those takes full_element_length instead.
int32_t long_form_length(const uint8_t* cursor, int32_t available, int64_t& position) {
  position = 2;
  uint16_t partition = 0;
  do {
    if (available - position < 2) return kOverlayPastData;
    partition = be16(cursor + position);
    // The top bit only says that another partition follows, so it is masked off: partition words
    // 0x8004 and 0x0002 give 2 + 6 + 4 = 12 bytes.
    position += 2 + (partition & 0x7FFF);
    if (position > available) return kOverlayPastData;
  } while (partition & 0x8000);
  return kOverlayOk;
}

int32_t full_element_length(const uint8_t* cursor, int32_t available) {
  if (available < 2) return -1;
  uint16_t word = be16(cursor);
  // Compared as a whole word before the length bits are used, because a marker takes 4 bytes
  // whatever those bits say.
  if (word == kSegmentMarkerWord) return 4;
  int64_t length = word & 0x1F;
  if (length == 31) return long_form_length(cursor, available, length) == kOverlayOk ? static_cast<int32_t>(length) : -1;
  return length + 2 > available ? -1 : static_cast<int32_t>(length + 2);
}

uint16_t escape_identifier(const uint8_t* element, int32_t length) {
  return length >= 4 ? be16(element + 2) : 0xFFFF;
}

uint16_t primitive_identifier(const uint8_t* element, int32_t available) {
  return available >= 6 ? be16(element + 4) : 0xFFFF;
}

}  // namespace backdrop

using namespace backdrop;

BACKDROP_API int32_t foreadclassid(const uint8_t* cursor, int32_t available, uint16_t* class_id, int32_t* length) {
  if (cursor == nullptr || available < 2) return kOverlayPastData;
  uint16_t word = be16(cursor);
  uint16_t value = word & 0xFFE0;
  int32_t dummy_length = 0;
  uint16_t dummy_class = 0;
  if (length == nullptr) length = &dummy_length;
  if (class_id == nullptr) class_id = &dummy_class;
  if (value == kElementDrawingPrimitive) {
    uint16_t identifier = primitive_identifier(cursor, available);
    if (identifier == 4 || identifier == 18) {
      // Their decoders walk the partitions themselves.
      *class_id = value;
      *length = 0;
      return kOverlayOk;
    }
  }
  // On a marker class_id stays unwritten, so a caller must look at the result before the class.
  if (word == kSegmentMarkerWord) {
    *length = 4;
    return kOverlaySegmentMarker;
  }
  *class_id = value;
  int64_t total = word & 0x1F;
  if (total == 31) {
    int32_t result = long_form_length(cursor, available, total);
    *length = static_cast<int32_t>(total);
    return result;
  }
  *length = static_cast<int32_t>(total + 2);
  // The length is already stored when this fails, so the result has to be tested before the cursor
  // moves by it.
  return total + 2 > available ? kOverlayPastData : kOverlayOk;
}

BACKDROP_API int32_t foreadkindget(const uint8_t* cursor, int32_t available) {
  int64_t left = available;
  while (true) {
    uint16_t value = 0;
    int32_t length = 0;
    int32_t result = foreadclassid(cursor, static_cast<int32_t>(left), &value, &length);
    if (result != 0) return result;
    switch (value) {
      case kElementEndPicture: return kKindEndPicture;
      case kElementCircle: return kKindCircle;
      case kElementRectangle: return kKindRectangle;
      case kElementText: return kKindText;
      case kElementEllipse: return kKindEllipse;
      case kElementDisjointPolyline: return kKindDisjointPolyline;
      case kElementBoxText: return kKindBoxText;
      case kElementDrawingPrimitive:
        // The image primitives come with length 0, which would make the identifier read as 0xFFFF;
        // the bytes left bound the read instead.
        switch (primitive_identifier(cursor, length == 0 ? static_cast<int32_t>(left) : length)) {
          case 12: return kKindLine;
          case 4: case 5: return kKindDotImage;
          case 18: return kKindBitmapImage;
        }
        break;
      case kElementEscape:
        // The flags fill bytes 6 to 9, hence at least 10 bytes. Only their low four bits choose
        // the figure, so 0x13 counts as 3; other values are stepped over like an attribute.
        if (escape_identifier(cursor, length) == 9 && length >= 10) {
          switch (be32(cursor + 6) & 0x0F) {
            case 2: case 3: return kKindRuledFigure;
            case 4: return kKindRuledFigure4;
            case 5: return kKindRoundedHatchedBox;
          }
        }
        break;
    }
    cursor += length;
    left -= length;
    if (left < 0) return kOverlayPastData;
  }
}

namespace backdrop {

// foreadkindget does not tell where it met a marker, so the elements are walked a second time to
// find it. The cursor and count are copies: the caller still stands at the attributes.
int32_t next_drawing_kind(const uint8_t* cursor, int32_t remaining) {
  uint16_t class_id = 0;
  int32_t length = 0;
  if (foreadclassid(cursor, remaining, &class_id, &length) == kOverlaySegmentMarker) return kOverlaySegmentMarker;
  while (true) {
    int32_t kind = foreadkindget(cursor, remaining);
    if (kind != kOverlaySegmentMarker) return kind;
    // Past the elements in front of the marker, and the marker.
    while (foreadclassid(cursor, remaining, &class_id, &length) != kOverlaySegmentMarker) {
      length = full_element_length(cursor, remaining);
      if (length <= 0) return kOverlayPastData;
      cursor += length;
      remaining -= length;
    }
    if (remaining < 4) return kOverlayPastData;
    cursor += 4;
    remaining -= 4;
  }
}

// Counts the first partition only: a partition word of 0x8010 gives 4 + 16 = 20. The caller must
// hold the 4 bytes read for a long form.
int32_t vouched_element_length(const uint8_t* element) {
  uint16_t parameters = be16(element) & 0x1F;
  if (parameters != 31) return 2 + parameters;
  return 4 + (be16(element + 2) & 0x7FFF);
}

}  // namespace backdrop

// The first deciding element settles the answer: 1 for a disjoint polyline, 0 for a line
// primitive, -1 for escape 19. The end of the picture or of the bytes gives kOverlayPastData.
BACKDROP_API int32_t fogetlineid_within(const uint8_t* cursor, int32_t available) {
  if (cursor == nullptr) return kOverlayPastData;
  int64_t left = available;
  while (left >= 2) {
    uint16_t word = be16(cursor);
    uint16_t value = word & 0xFFE0;
    if (value == kElementEndPicture || value == 0) return kOverlayPastData;
    int32_t length = full_element_length(cursor, static_cast<int32_t>(left));
    if (length < 0) return kOverlayPastData;
    if (word != kSegmentMarkerWord) {
      if (value == kElementDisjointPolyline) return 1;
      if (value == kElementDrawingPrimitive && primitive_identifier(cursor, length) == 12) return 0;
      if (value == kElementEscape && escape_identifier(cursor, length) == 19) return -1;
    }
    cursor += length;
    left -= length;
  }
  return kOverlayPastData;
}

// No length is known here, so the stream itself must hold an element at which the scan stops.
BACKDROP_API int32_t fogetlineid(const uint8_t* cursor) { return fogetlineid_within(cursor, INT32_MAX); }
