// Finding the picture of a read P overlay: the header's version and level,
// the body's blocks (laid out by the reader at a fixed place of the buffer),
// the descriptor block's record form and the data record's header. Every
// step is held to the bytes the reader filled.
#include "forms/overlay/core/picture_locator.h"

#include "forms/overlay/core/big_endian.h"

namespace backdrop {
namespace {

constexpr uint32_t kFirstBlock = 512;
constexpr uint32_t kSecondBlock = 264;
constexpr uint32_t kLevelOffset = 48;
constexpr uint16_t kRecordPlain = 0xF401;
constexpr uint16_t kRecordSegmented = 0xF501;
constexpr uint16_t kRecordMarker = 0xF004;
constexpr uint16_t kHighestForm3Level = 2;

// The version at header bytes 2 and 3: none (0 or 0x80, then 0) gives the
// colour flag; a version after 50.9 carries a level.
void read_version(const uint8_t* header, PictureStart& s) {
  uint8_t major = header[2], minor = header[3];
  if ((major == 0 || major == 0x80) && minor == 0) {
    s.colourFlag = 1;
    s.level = 0;
    return;
  }
  s.colourFlag = 0;
  bool later = major > 50 || (major == 50 && minor > 9);
  s.level = later ? be16(header + kLevelOffset) : 0;
}

}  // namespace

int32_t find_picture(const uint8_t* buffer, int32_t held, PictureStart& s) {
  if (held < static_cast<int32_t>(kOverlayBodyOffset)) return kOverlayPastData;
  read_version(buffer, s);
  uint64_t end = static_cast<uint64_t>(held);
  uint64_t at = kOverlayBodyOffset + kFirstBlock + kSecondBlock;
  if (at + 4 > end) return kOverlayPastData;
  at += 8 + uint64_t{be16(buffer + at + 2)};
  if (at + 4 > end) return kOverlayPastData;
  OverlayDescriptorBlock descriptor{};
  if (fodescriptorblock(buffer + at, static_cast<uint32_t>(end - at), &descriptor) != 0) return kOverlayPastData;
  s.bodyForm = static_cast<uint8_t>(descriptor.recordForm - 1);
  at += descriptor.length;
  if (at + 2 > end) return kOverlayPastData;
  uint16_t type = be16(buffer + at);
  uint64_t header = 2;
  if (type == kRecordSegmented) {
    if (at + 6 > end) return kOverlayPastData;
    type = be16(buffer + at + 4);
    header = 6;
  }
  if (type != kRecordPlain && type != kRecordMarker) return kOverlayPastData;
  if (s.bodyForm == 2 && s.level > kHighestForm3Level) return kOverlayUnsupported;
  at += header + (s.bodyForm == 2 ? 4 : 2);
  if (at > end) return kOverlayPastData;
  s.cursor = buffer + at;
  s.remaining = static_cast<int32_t>(end - at);
  return kOverlayOk;
}

int32_t read_definitions(PictureStart& s, OverlayDrawState* state, const uint8_t* font_substitutions,
                         ColourTableRef* colours) {
  OverlayPrimitiveAttributes scratch{};
  while (s.remaining > 0) {
    uint16_t class_id = 0;
    int32_t length = 0;
    int32_t result = foreadclassid(s.cursor, s.remaining, &class_id, &length);
    if (result == kOverlaySegmentMarker) length = 4;
    else if (result != 0) return kOverlayPastData;
    // Image primitives are reported without a length: their partitions count.
    if (length == 0) length = full_element_length(s.cursor, s.remaining);
    if (length <= 0 || length > s.remaining) return kOverlayPastData;
    if (result == 0) {
      if (class_id == kElementEscape && escape_identifier(s.cursor, length) == 63) {
        foreadlinedef(s.cursor, &scratch, state);
      } else if (class_id == kElementFontList) {
        foreadfontdef(s.cursor, length, state, font_substitutions);
      } else if (class_id == kElementColourTable && length >= 6 && colours != nullptr) {
        colours->entries = s.cursor + 6;
        colours->count = (length - 6) / 4;
      }
    }
    s.cursor += length;
    s.remaining -= length;
    if (result == 0 && class_id == 0) break;
  }
  return kOverlayOk;
}

}  // namespace backdrop
