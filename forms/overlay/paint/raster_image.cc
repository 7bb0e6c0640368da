/*
 * Turns a raster image in the overlay data into a one-bit bitmap and draws it. walk_raster first
 * tests the image on copies of the cursor and skips the element if it cannot be held; otherwise
 * the header reader fills the image record, prepares the buffer and stores the first partition,
 * and the partition reader adds the rest. The count of expected bytes, `left`, ties these steps
 * together: it decides where the next byte goes and ends the loop at 0. The record and the buffer
 * come from the walk's image storage, so a new image overwrites the last.
 */
#include "forms/overlay/paint/raster_image.h"

#include <cstring>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/images/image_walk.h"
#include "forms/overlay/paint/element_walkers.h"

namespace backdrop::paint {
namespace {

using images::advance;
using images::kPassPrimitive;
using images::walk_to_image;

constexpr uint16_t kRasterPrimitive = 4;
constexpr uint8_t kRasterForm = 0xF9;
// The identifier and length words take 4 bytes, then come the 24 counted by kFirstPartitionFields.
constexpr int32_t kFieldsEnd = 28;             // the image data start in the element
constexpr uint32_t kFirstPartitionFields = 24;  // bytes of the first partition in front of the data
constexpr uint16_t kMorePartitions = 0x8000;
constexpr int64_t kMaxDots = 921600;
constexpr int64_t kMaxInchesTenths = 159;      // 15.9 inches each way
constexpr int64_t kOldBufferLimit = 65536;

// Dots per 100 inches of a resolution code, across and down; false for an
// unknown code.
bool resolution_of(uint8_t code, int64_t& x, int64_t& y) {
  switch (code) {
    case 0xB1: x = y = 48000; return true;
    case 0xB3: x = y = 40000; return true;
    case 0xC1: x = y = 24000; return true;
    case 0xC3: x = y = 20000; return true;
    case 0xC4: x = y = 30000; return true;
    case 0xF1: x = 20320; y = 19558; return true;
  }
  return false;
}

// The fill bytes the old buffer limit counts per row.
int64_t fill_bytes(int64_t width) {
  int64_t r = width % 32;
  // Bytes that pad the row's last 32 bits: a width of 100 leaves 4 dots over, which fill one byte,
  // so 3 are counted.
  if (r == 0 || r >= 25) return 0;
  return r <= 8 ? 3 : r <= 16 ? 2 : 1;
}

// Read as signed, so a size of 32768 or more turns negative and is refused in fits.
int16_t width_of(const uint8_t* e) { return be16s(e + 24); }
int16_t height_of(const uint8_t* e) { return be16s(e + 26); }

bool fits(const uint8_t* e, int32_t available) {
  // The length test comes first because the reads up to e[27] depend on it.
  if (available < kFieldsEnd || primitive_identifier(e, available) != kRasterPrimitive) return false;
  if ((be16(e + 2) & 0x7FFF) < kFirstPartitionFields || e[22] != kRasterForm) return false;
  int64_t rx = 0, ry = 0;
  if (!resolution_of(e[23], rx, ry)) return false;
  int64_t w = width_of(e), h = height_of(e);
  if (w <= 0 || h <= 0) return false;
  // Inches are compared without a division: at 240 dots an inch rx is 24000, and 3816 dots (15.9
  // inches) pass while 3817 do not. The last term keeps start_bitmap and store inside the buffer.
  return w * 1000 <= rx * kMaxInchesTenths && h * 1000 <= ry * kMaxInchesTenths && w * h <= kMaxDots &&
         (w / 8 + fill_bytes(w)) * h + 44 <= kOldBufferLimit &&
         kRasterBitsOffset + int64_t{raster_stride(uint32_t(w))} * h <= kImageBufferSize;
}

// Stores data bytes of the image from the top row on, inverted (a dot takes
// colour entry 0), `*left` counting down; bytes past the image are dropped.
void store(const OverlayRasterImage& image, const uint8_t* data, uint32_t count, uint32_t* left) {
  uint32_t per_row = raster_data_bytes(image.pixelWidth), stride = raster_stride(image.pixelWidth);
  uint32_t spare_bits = image.pixelWidth % 8;
  for (uint32_t i = 0; i < count && *left != 0; ++i) {
    // `n` counts from the end of the image, which suits a bottom-up DIB because the data start
    // with the top row. Width 16, height 2: the first byte has n = 3 and lands in row 1, column 0;
    // the last has n = 0 and lands in row 0, column 1.
    uint32_t n = --*left;
    uint32_t column = per_row - 1 - n % per_row;
    auto value = static_cast<uint8_t>(~data[i]);
    // Clears the bits past the width: 20 dots leave 4 in the last byte, mask 0xF0.
    if (column == per_row - 1 && spare_bits != 0) value &= static_cast<uint8_t>(0xFF << (8 - spare_bits));
    image.bits[n / per_row * stride + column] = value;
  }
}

// How a partition word ends the partition.
int32_t after_partition(uint16_t word, uint32_t* left) {
  // The last partition completes the image even when bytes are still expected; rows not reached
  // keep the blank fill of start_bitmap. A further partition announced for a full image is an
  // error.
  if ((word & kMorePartitions) == 0) {
    *left = 0;
    return kOverlayOk;
  }
  return *left != 0 ? kOverlayOk : kOverlayPastData;
}

void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The DIB's header and colours in the buffer, its rows without dots.
void start_bitmap(OverlayRasterImage& image, uint8_t* buffer) {
  // Blue, green, red, the order of a DIB colour table.
  static constexpr uint8_t kDotColours[8][3] = {{0, 0, 0},   {0, 255, 0}, {0, 0, 255}, {255, 255, 0},
                                                {255, 0, 0}, {0, 255, 255}, {127, 0, 0}, {0, 0, 0}};
  std::memset(buffer, 0, kRasterBitsOffset);
  put_le32(buffer, 40);
  put_le32(buffer + 4, image.pixelWidth);
  put_le32(buffer + 8, image.pixelHeight);
  buffer[12] = 1;  // planes
  buffer[14] = 1;  // bits per pixel
  const uint8_t* dot = kDotColours[image.colourIndex > 7 ? 7 : image.colourIndex];
  std::memcpy(buffer + 40, dot, 3);
  std::memset(buffer + 44, 255, 3);
  std::memset(buffer + kRasterBitsOffset, 0xFF, size_t(raster_stride(image.pixelWidth)) * image.pixelHeight);
  image.bitmapInfo = buffer;
  image.bits = buffer + kRasterBitsOffset;
}

}  // namespace

int32_t check_raster_image(const uint8_t* cursor, int32_t remaining) {
  if (cursor == nullptr) return kOverlayPastData;
  auto on_escape = [](uint16_t, const uint8_t*, int32_t) { return 0; };
  auto on_primitive = [](const uint8_t* e, int32_t available) {
    return fits(e, available) ? kOverlayOk : kOverlayPastData;
  };
  return walk_to_image(&cursor, &remaining, on_escape, on_primitive) == 0 ? kOverlayOk : kOverlayPastData;
}

int32_t read_raster_header(const uint8_t** cursor, int32_t* remaining, OverlayRasterImage* image, uint8_t* buffer,
                           uint32_t* left, OverlayDrawState* state) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || image == nullptr || left == nullptr) {
    return kOverlayPastData;
  }
  auto on_escape = [&](uint16_t, const uint8_t* e, int32_t length) {
    // Escapes are handled before the primitive, so start_bitmap already sees the colour. Without
    // such an escape the record keeps the index it had.
    if (length >= 7) image->colourIndex = e[6];
    return 0;
  };
  auto on_primitive = [&](const uint8_t* e, int32_t available) -> int32_t {
    if (buffer == nullptr || !fits(e, available)) return kOverlayPastData;
    uint16_t word = be16(e + 2);
    uint32_t length = word & 0x7FFF;
    if (int64_t{length} + 4 > available) return kOverlayPastData;
    image->kind = kRasterRecordKind;
    foprintchgpos(&image->corner1, e + 8, kPassUnit, state);
    foprintchgpos(&image->corner2, e + 12, kPassUnit, state);
    image->unused1 = image->unused2 = 0;
    image->marker = e[22];
    image->resolutionCode = e[23];
    image->pixelWidth = static_cast<uint16_t>(width_of(e));
    image->pixelHeight = static_cast<uint16_t>(height_of(e));
    start_bitmap(*image, buffer);
    *left = raster_data_bytes(image->pixelWidth) * image->pixelHeight;
    // Word 0x8118 has length 280: 256 data bytes after the 24 of fields, a cursor move of 284, and
    // more partitions to come.
    store(*image, e + kFieldsEnd, length - kFirstPartitionFields, left);
    advance(cursor, remaining, int64_t{length} + 4);
    return after_partition(word, left);
  };
  return walk_to_image(cursor, remaining, on_escape, on_primitive);
}

int32_t read_raster_partition(const uint8_t** cursor, int32_t* remaining, OverlayRasterImage* image, uint32_t* left) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || image == nullptr || image->bits == nullptr ||
      left == nullptr || *remaining < 2) {
    return kOverlayPastData;
  }
  // Later partitions have just this word in front of the data. Even an empty one moves the cursor
  // 2 bytes, so walk_raster's loop cannot stall.
  uint16_t word = be16(*cursor);
  uint32_t length = word & 0x7FFF;
  if (int64_t{length} + 2 > *remaining) return kOverlayPastData;
  store(*image, *cursor + 2, length, left);
  advance(cursor, remaining, int64_t{length} + 2);
  return after_partition(word, left);
}

int32_t walk_raster(const ElementWalk& w) {
  if (w.images == nullptr) return kOverlayPastData;
  if (check_raster_image(*w.cursor, *w.remaining) != 0) {
    return skip_kind(w.cursor, w.remaining, kKindDotImage) == 0 ? kOverlayOk : kOverlayPastData;
  }
  OverlayRasterImage& image = w.images->raster;
  uint32_t left = 0;
  if (read_raster_header(w.cursor, w.remaining, &image, w.images->buffer, &left, w.state) != 0) return kOverlayPastData;
  while (left != 0) {
    if (*w.remaining <= 0 || read_raster_partition(w.cursor, w.remaining, &image, &left) != 0) return kOverlayPastData;
  }
  bool logical = (w.context->optionFlags & kOptionMetafile) != 0;
  int32_t drawn = logical ? DrawRasterLogical(w.context->dc, &image, *w.context)
                          : DrawRasterDevice(w.context->dc, &image, *w.context);
  return drawn != 0 ? kOverlayPastData : kOverlayOk;
}

}  // namespace backdrop::paint
