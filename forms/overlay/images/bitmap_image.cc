// fordbmpimg: the bitmap image of a G-form picture. Its element was joined
// by the reader; its length comes from the packed DIB it carries (type 1)
// or from the data total the reader stored in it (types 2 to 6), and is
// held to the bytes left.
#include <limits>

#include "forms/engine/byte_order.h"
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/images/image_walk.h"
#include "platform/gdi/dib.h"

namespace backdrop::images {
namespace {

constexpr uint16_t kBitmapPrimitive = 18;
constexpr uint8_t kFirstTypeByte = 0xF0;
constexpr uint16_t kColourEscape = 8;
constexpr int32_t kColourBits = 0xFF00;

// The DIB's data bytes and the element's length; false when they do not
// fit in the bytes left.
bool dib_extent(const uint8_t* e, int32_t available, int64_t& image_bytes, int64_t& length) {
  if (available < static_cast<int32_t>(kImageHeaderBytes)) return false;
  platform::gdi::DibLayout layout;
  if (!platform::gdi::read_dib_layout(e + kImageHeaderBytes, size_t(available) - kImageHeaderBytes, &layout))
    return false;
  image_bytes = layout.size_image != 0 ? int64_t{layout.size_image} : static_cast<int64_t>(layout.row_bytes());
  length = kImageHeaderBytes + static_cast<int64_t>(layout.bits_offset) + image_bytes;
  return image_bytes <= std::numeric_limits<int32_t>::max() && length <= available;
}

// Fills `info` from a bitmap primitive of `available` bytes: the element's
// length, or -1.
int64_t decode_bitmap(const uint8_t* e, int32_t available, OverlayImageInfo& info) {
  if (available < static_cast<int32_t>(kImageHeaderBytes)) return -1;
  uint8_t type_byte = e[16];
  if (type_byte < kFirstTypeByte || type_byte - kFirstTypeByte >= kImageTypeLast) return -1;
  int32_t type = type_byte - kFirstTypeByte + 1;
  OverlayImageInfo out = info;
  int64_t image_bytes = 0, length = 0;
  if (type == kImageTypeDib) {
    uint8_t placement = e[33];
    if (placement > 2) return -1;
    if (!dib_extent(e, available, image_bytes, length)) return -1;
    out.formatWord = static_cast<int32_t>(uint32_t{be16(e + 20)} << 16 | uint32_t(type));
    out.dataWord1 = static_cast<int32_t>((uint32_t(info.dataWord1) & 0xFFFF0000u) | be16(e + 22));
    out.dataWord2 = static_cast<int32_t>(be32(e + 24));
    out.dataWord3 = static_cast<int32_t>(be32(e + 28));
    int32_t flags = (info.imageFlags & kColourBits) | e[32];
    if (placement == 1) flags |= 1 << 16;
    if (placement == 2) flags |= 1 << 17;
    out.imageFlags = flags;
  } else {
    // The reader's total counts the data behind the first partition word.
    image_bytes = int64_t{formengine::read_le32(e + 24)} - 32;
    length = kImageHeaderBytes + image_bytes;
    if (image_bytes < 0 || length > available) return -1;
    out.formatWord = type;
    out.dataWord1 = static_cast<int32_t>(uint32_t(info.dataWord1) & 0xFFFF0000u);
    out.dataWord2 = out.dataWord3 = 0;
    out.imageFlags = info.imageFlags & kColourBits;
  }
  out.imageBytes = static_cast<int32_t>(image_bytes);
  out.bitmapInfo = e + kImageHeaderBytes;
  info = out;
  return length;
}

}  // namespace
}  // namespace backdrop::images

using namespace backdrop::images;

BACKDROP_API int32_t fordbmpimg(const uint8_t** cursor, int32_t* remaining, OverlayImageInfo* info,
                                uint16_t resolution, const OverlayBitmapOutput* out, OverlayDrawState* state) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || info == nullptr || out == nullptr ||
      out->first == nullptr || out->second == nullptr || state == nullptr) {
    return kOverlayPastData;
  }
  auto on_escape = [&](uint16_t identifier, const uint8_t* e, int32_t length) -> int32_t {
    if (identifier == 9 || identifier == 19) return 0;
    if (identifier != kColourEscape || length < 7) return kOverlayPastData;
    info->imageFlags = (info->imageFlags & ~kColourBits) | foprintcolor(e[6], state) << 8;
    return 0;
  };
  auto on_primitive = [&](const uint8_t* e, int32_t available) -> int32_t {
    if (backdrop::primitive_identifier(e, available) != kBitmapPrimitive) return kOverlayPastData;
    int64_t length = decode_bitmap(e, available, *info);
    if (length < 0) return kOverlayPastData;
    foprintchgpos(out->first, e + 8, resolution, state);
    foprintchgpos(out->second, e + 12, resolution, state);
    advance(cursor, remaining, length);
    return kOverlayOk;
  };
  return walk_to_image(cursor, remaining, on_escape, on_primitive);
}
