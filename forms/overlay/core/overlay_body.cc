// A P overlay's body, checked and prepared for the element walkers. Every
// read and move stays inside the bytes held: a body that claims more than
// it holds is broken (-2), whatever its lengths say.
#include "forms/overlay/core/overlay_body.h"

#include <cstring>

#include "forms/overlay/overlay.h"
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"

namespace backdrop {
namespace {

constexpr uint32_t kFirstBlockSize = 512;
constexpr uint32_t kSecondBlockSize = 264;
constexpr uint8_t kFormMarkerRecordForms12 = 0x85;
constexpr uint16_t kDataRecordPlain = 0xF401;
constexpr uint16_t kDataRecordSegmented = 0xF501;
constexpr uint16_t kSegmentListEnd = 0xF000;
constexpr uint16_t kUnsupportedForm2Bits = 0x1CFE;

// A cursor over the bytes held; `fits(n)` says whether n more bytes are there.
struct BodyCursor {
  uint8_t* data;
  uint32_t end;
  uint32_t at = 0;
  bool fits(uint64_t n) const { return at + n <= end; }
  bool skip(uint64_t n) {
    if (!fits(n)) return false;
    at += static_cast<uint32_t>(n);
    return true;
  }
  uint8_t* here() const { return data + at; }
};

// Takes the segment markers out of a segmented data record that begins at
// the cursor, moving the data down over them; the bytes removed, or -1 for
// a segment list that is neither a marker nor its end.
int64_t join_segments(BodyCursor& c) {
  uint8_t* record = c.here();
  uint64_t end = c.end - c.at;
  uint64_t at = 4;
  int64_t removed = 0;
  while (end - at >= 5) {
    uint16_t word = be16(record + at);
    if (word == kSegmentListEnd) break;
    if (word != kSegmentMarkerWord) return -1;
    uint16_t length = be16(record + at + 2);
    std::memmove(record + at, record + at + 4, end - at - 4);
    end -= 4;
    removed += 4;
    if (length > end - at) return -1;
    at += length;
  }
  put_be16(record, kDataRecordPlain);
  c.end -= static_cast<uint32_t>(removed);
  return removed;
}

// Walks the metafile descriptor up to its first element of class-and-id 0:
// 0 and the character code value of escape 68 (-1 when absent), or -2, -3.
int32_t walk_descriptor(BodyCursor& c, int32_t& code_value) {
  code_value = -1;
  while (c.at < c.end) {
    uint16_t value = 0;
    int32_t length = 0;
    if (foreadclassid(c.here(), static_cast<int32_t>(c.end - c.at), &value, &length) != 0 || length <= 0) {
      return kOverlayBroken;
    }
    const uint8_t* element = c.here();
    if (value == kElementMetafileVersion) {
      if (length < 4) return kOverlayBroken;
      if (be16(element + 2) != 1) return kOverlayUnsupported;
    } else if (value == kElementEscape && escape_identifier(element, length) == 68) {
      if (length < 8) return kOverlayBroken;
      code_value = be16(element + 6);
    }
    if (!c.skip(static_cast<uint32_t>(length))) return kOverlayBroken;
    if (value == 0) break;
  }
  return kOverlayOk;
}

int16_t code_type_of(bool ebcdic_tag, int32_t code_value) {
  if (ebcdic_tag) return code_value == 2 || code_value == -1 ? 1 : 0;
  if (code_value == 4) return 2;
  if (code_value == 5) return 3;
  return 0;
}

// Record form 3: every drawing primitive of identifier 18 gets its data
// contiguous behind its first partition word, the total stored little-endian
// at element offset 24 (unless element byte 16 is 0xF0); the rest of the
// picture moves down over the partition words removed. Walks to END
// PICTURE: 0 or -2.
int32_t join_image_data(BodyCursor& c) {
  uint32_t end = c.end;
  uint32_t at = c.at;
  uint8_t* data = c.data;
  while (true) {
    if (end - at < 2) return kOverlayBroken;
    uint8_t* element = data + at;
    uint16_t value = 0;
    int32_t length = 0;
    int32_t result = foreadclassid(element, static_cast<int32_t>(end - at), &value, &length);
    if (result == kOverlaySegmentMarker) {
      at += 4;
      continue;
    }
    if (result != 0) return kOverlayBroken;
    if (value == kElementEndPicture) return kOverlayOk;
    if (value == kElementDrawingPrimitive && length == 0) {
      if (primitive_identifier(element, static_cast<int32_t>(end - at)) == 18) {
        // Gather the partitions' data behind the first partition word.
        uint32_t read = 2, write = 4;
        uint64_t total = 0;
        uint16_t partition = 0;
        do {
          if (end - at - read < 2) return kOverlayBroken;
          partition = be16(element + read);
          uint32_t size = partition & 0x7FFF;
          if (size > end - at - read - 2) return kOverlayBroken;
          std::memmove(element + write, element + read + 2, size);
          read += 2 + size;
          write += size;
          total += size;
        } while (partition & 0x8000);
        if (write < 28) return kOverlayBroken;  // too short to hold the stored total
        if (element[16] != 0xF0) {
          for (int i = 0; i < 4; ++i) element[24 + i] = static_cast<uint8_t>(total >> (8 * i));
        }
        uint32_t removed = read - write;
        std::memmove(element + write, element + read, end - at - read);
        end -= removed;
        at += write;
        continue;
      }
      length = full_element_length(element, static_cast<int32_t>(end - at));
      if (length <= 0) return kOverlayBroken;
    }
    at += static_cast<uint32_t>(length);
  }
}

}  // namespace

int32_t check_overlay_body(uint8_t* body, uint32_t held, bool ebcdic_tag, int64_t capacity_left,
                           uint32_t declared_length, OverlayBodyFacts& facts) {
  BodyCursor c{body, held};
  if (!c.fits(3) || body[2] != 0x2B) return kOverlayBroken;
  if (!c.skip(kFirstBlockSize) || !c.fits(41)) return kOverlayBroken;
  uint8_t marker = c.here()[40];
  if (!c.skip(kSecondBlockSize) || !c.fits(13)) return kOverlayBroken;
  if (c.here()[12] != marker) return kOverlayBroken;
  uint16_t n3 = be16(c.here() + 2);
  if (!c.skip(uint64_t{n3} + 8) || !c.fits(4)) return kOverlayBroken;
  OverlayDescriptorBlock descriptor{};
  if (fodescriptorblock(c.here(), c.end - c.at, &descriptor) != 0) return kOverlayBroken;
  facts.record_form = descriptor.recordForm;
  if (marker != (facts.record_form == 3 ? 0x00 : kFormMarkerRecordForms12)) return kOverlayBroken;
  if (facts.record_form == 2 && (descriptor.formCode & kUnsupportedForm2Bits)) return kOverlayUnsupported;

  if (!c.skip(descriptor.length) || !c.fits(2)) return kOverlayBroken;
  if (be16(c.here()) == kDataRecordSegmented) {
    int64_t removed = join_segments(c);
    if (removed < 0) return kOverlayBroken;
    facts.removed_marker_bytes = static_cast<uint32_t>(removed);
  }
  uint16_t type = be16(c.here());
  if (type != kDataRecordPlain && type != kSegmentMarkerWord) return kOverlayBroken;
  if (!c.skip(facts.record_form == 3 ? 6 : 4)) return kOverlayBroken;

  int32_t code_value = -1;
  if (int32_t result = walk_descriptor(c, code_value); result != 0) return result;
  facts.code_type = code_type_of(ebcdic_tag, code_value);
  if (facts.code_type == 0) return kOverlayUnsupported;
  if (capacity_left - int64_t{declared_length} < 2) return kOverlayTooSmall;
  if (facts.record_form == 3) return join_image_data(c);
  return kOverlayOk;
}

}  // namespace backdrop
