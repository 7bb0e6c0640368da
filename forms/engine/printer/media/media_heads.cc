// The heads of media files: bitmap headers checked against the file before
// a pixel is read, and the recognition of Windows metafiles.
#include <cstring>
#include <strings.h>

#include "forms/engine/byte_order.h"
#include "forms/engine/printer/media/media_files.h"

namespace formengine {
namespace {

constexpr uint16_t kHeaderSize = 0x02A7;
constexpr uint16_t kDamaged = 0x02A8;
constexpr size_t kFileHeader = 14;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHead = 22;
// 16384 x 16384 pixels is exactly this limit and still passes. It also keeps the row size product
// in check_bitmap far inside 64 bits.
constexpr int64_t kLargestBitmap = int64_t{1} << 28;  // pixels

}  // namespace

uint16_t kind_of_extension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  // A dot before the last slash belongs to a folder, so "/forms.v2/logo" has no extension. The
  // name must not be null.
  if (dot == nullptr || (slash != nullptr && dot < slash)) return kMediaUnknown;
  const char* ext = dot + 1;
  struct Kind {
    const char* ext;
    uint16_t kind;
  } static constexpr kKinds[] = {{"WMF", kMediaWindowsMetafile}, {"EMF", kMediaEnhanced}, {"BMP", kMediaBitmap},
                                 {"TIF", kMediaTiff}, {"TIFF", kMediaTiff}, {"JFX", kMediaTiff},
                                 {"JPEG", kMediaConverted}, {"JPG", kMediaConverted}, {"JPE", kMediaConverted},
                                 {"JFIF", kMediaConverted}, {"PCX", kMediaConverted}, {"PNG", kMediaPng},
                                 {"GIF", kMediaGif}};
  for (const Kind& k : kKinds) {
    if (strcasecmp(ext, k.ext) == 0) return k.kind;
  }
  return kMediaUnknown;
}

uint16_t check_bitmap(const uint8_t* file, size_t size, BitmapFacts& out) {
  out = {};
  // Eighteen bytes cover the file header and the header size field, so the next read stays inside
  // the file and the subtraction below cannot wrap.
  if (size < kFileHeader + 4 || file[0] != 'B' || file[1] != 'M') return kDamaged;
  const uint8_t* info = file + kFileHeader;
  out.header_size = read_le32(info);
  // Sizes 12, 40 and anything from 108 up are accepted; 64, for example, is refused with its own
  // detail. The longer headers are read by the fields they share with the 40-byte one.
  if (out.header_size != 12 && out.header_size != 40 && out.header_size < 108) return kHeaderSize;
  if (out.header_size > size - kFileHeader) return kDamaged;
  uint16_t planes = 0;
  uint32_t compression = 0, used = 0;
  if (out.header_size == 12) {
    // The 12-byte header holds 16-bit sizes and neither compression nor resolution, so those stay
    // 0 and its height cannot be negative.
    out.width = read_le16(info + 4);
    out.height = read_le16(info + 6);
    planes = read_le16(info + 8);
    out.bit_count = read_le16(info + 10);
  } else {
    out.width = read_le_int32(info + 4);
    out.height = read_le_int32(info + 8);
    planes = read_le16(info + 12);
    out.bit_count = read_le16(info + 14);
    compression = read_le32(info + 16);
    out.x_per_metre = read_le_int32(info + 24);
    out.y_per_metre = read_le_int32(info + 28);
    used = read_le32(info + 32);
  }
  // Widened before negating, because the lowest 32-bit height has no positive counterpart.
  const int64_t rows = out.height < 0 ? -int64_t{out.height} : out.height;
  if (out.width <= 0 || rows == 0 || planes != 1 || int64_t{out.width} * rows > kLargestBitmap) return kDamaged;
  if (out.bit_count != 1 && out.bit_count != 4 && out.bit_count != 8 && out.bit_count != 24 && out.bit_count != 32)
    return kDamaged;
  if (compression != 0) return kDamaged;
  // The colour table: the header's count, else every colour of the depth;
  // none for 24 and 32 bits unless counted.
  const uint32_t most = out.bit_count <= 8 ? 1u << out.bit_count : 0;
  out.colours = used != 0 ? used : most;
  if (out.bit_count <= 8 && out.colours > most) return kDamaged;
  if (out.bit_count > 8 && out.colours > 256) return kDamaged;
  const uint64_t entry = out.header_size == 12 ? 3 : 4;
  // With a 40-byte header and 256 colours the table ends at 14 + 40 + 4 * 256 = 1078; pixel rows
  // may not begin before that.
  const uint64_t table_end = kFileHeader + out.header_size + entry * out.colours;
  out.bits_offset = read_le32(file + 10);
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
  // so 32 bytes rather than 30.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(out.width)} * out.bit_count + 31) / 32 * 4;
  // The offset is compared with the size before it is subtracted from it; in another order the
  // unsigned difference could wrap and let missing rows through.
  if (table_end > size || out.bits_offset < table_end || out.bits_offset > size ||
      stride * static_cast<uint64_t>(rows) > size - out.bits_offset)
    return kDamaged;
  return 0;
}

MetafileHead metafile_head(const uint8_t* head, size_t size, PlaceableBox& box) {
  box = {};
  if (size >= kPlaceableHead && read_le32(head) == kPlaceableKey) {
    // The box corners are signed 16-bit values and may be negative; the differences are taken as
    // int, so they cannot overflow.
    const int16_t left = static_cast<int16_t>(read_le16(head + 6)), top = static_cast<int16_t>(read_le16(head + 8));
    const int16_t right = static_cast<int16_t>(read_le16(head + 10)), bottom = static_cast<int16_t>(read_le16(head + 12));
    box.units_per_inch = read_le16(head + 14);
    // An empty or reversed box leaves 0 x 0, yet the head still counts as placeable. The units may
    // be 0 too, so callers must test them before use.
    if (right > left && bottom > top) {
      box.width = right - left;
      box.height = bottom - top;
    }
    return MetafileHead::kPlaceable;
  }
  // A plain metafile has no key; it is known by its header length of 9 words. Files shorter than
  // four bytes fall through to kOther.
  if (size >= 4 && read_le16(head + 2) == 9) return MetafileHead::kWindows;
  return MetafileHead::kOther;
}

}  // namespace formengine
