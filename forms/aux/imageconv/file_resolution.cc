/*
 * Finds the resolution stated in the bytes of a JPEG or PNG file and converts between units. Both
 * readers walk length-prefixed blocks from the start and stop at the first one that can decide.
 * The caller's resolution comes in as the default and is replaced only by usable values. Lengths
 * from the file are checked against the bytes left before they are used.
 */
#include "forms/aux/imageconv/file_resolution.h"

#include <cstring>
#include <limits>
#include <optional>

namespace imageconv {
namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kRestart0 = 0xD0;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr size_t kJfifBytes = 12;  // identifier (5), version (2), units, two densities
constexpr int kExifTiffStart = 6;  // "Exif" and two zero bytes
constexpr uint16_t kTagXResolution = 282, kTagYResolution = 283, kTagResolutionUnit = 296;
constexpr size_t kDirectoryEntry = 12;

int32_t held(float value) {
  // The limit is the largest float below 2^31, so the cast cannot overflow. Written as a negated
  // comparison, the test also sends NaN to the maximum.
  if (!(value < 2147483520.0f)) return std::numeric_limits<int32_t>::max();
  return value < 0 ? 0 : static_cast<int32_t>(value);
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A view of bytes that refuses reads past its end.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size, bool little = false) : data_(data), size_(size), little_(little) {}
  size_t size() const { return size_; }
  // Subtracting after the first test avoids the overflow that at + n could have.
  bool has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
  std::optional<uint16_t> u16(size_t at) const {
    if (!has(at, 2)) return std::nullopt;
    return little_ ? static_cast<uint16_t>(data_[at] | data_[at + 1] << 8) : be16(data_ + at);
  }
  std::optional<uint32_t> u32(size_t at) const {
    if (!has(at, 4)) return std::nullopt;
    if (!little_) return be32(data_ + at);
    return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16 |
           uint32_t(data_[at + 3]) << 24;
  }
  const uint8_t* at(size_t offset) const { return data_ + offset; }

 private:
  const uint8_t* data_;
  size_t size_;
  bool little_;
};

// numerator / denominator in whole numbers, the numerator alone when the
// denominator is 0.
std::optional<uint32_t> rational(const Bytes& tiff, size_t offset) {
  auto numerator = tiff.u32(offset);
  auto denominator = tiff.u32(offset + 4);
  if (!numerator || !denominator) return std::nullopt;
  return *denominator == 0 ? *numerator : *numerator / *denominator;
}

// The first directory of the Exif TIFF structure; committed only when every
// entry read lies inside the segment.
void read_exif(const uint8_t* segment, size_t size, Resolution& resolution) {
  if (size < kExifTiffStart) return;
  const uint8_t* start = segment + kExifTiffStart;
  const size_t length = size - kExifTiffStart;
  // "II" marks little-endian data; anything else is read as big-endian.
  const bool little = length >= 2 && start[0] == 'I' && start[1] == 'I';
  Bytes tiff(start, length, little);
  auto directory = tiff.u32(4);
  if (!directory) return;
  auto count = tiff.u16(*directory);
  // The whole directory is checked here, 122 bytes for 10 entries, so the reads inside the loop
  // can be dereferenced without a test.
  if (!count || !tiff.has(*directory + size_t{2}, size_t{*count} * kDirectoryEntry)) return;
  std::optional<uint32_t> x, y;
  // Inches apply when the directory has no unit entry.
  uint16_t unit = 2;
  for (uint16_t i = 0; i < *count; ++i) {
    const size_t entry = *directory + 2 + size_t{i} * kDirectoryEntry;
    const uint16_t tag = *tiff.u16(entry);
    if (tag == kTagResolutionUnit) {
      unit = *tiff.u16(entry + 8);
    } else if (tag == kTagXResolution || tag == kTagYResolution) {
      // A rational does not fit the entry's four value bytes; they hold its offset from the start
      // of the TIFF data.
      auto value = rational(tiff, *tiff.u32(entry + 8));
      if (!value) return;  // an offset outside the segment
      (tag == kTagXResolution ? x : y) = value;
    }
  }
  // Storing waits until the loop is over, because the unit may come after the values. A unit other
  // than 2 or 3 leaves the default.
  auto store = [unit](std::optional<uint32_t> value, int32_t& field) {
    if (!value) return;
    if (unit == 2) field = held(static_cast<float>(*value));
    if (unit == 3) field = dpi_from_per_centimetre(*value);
  };
  store(x, resolution.x);
  store(y, resolution.y);
}

void read_jfif(const uint8_t* segment, size_t size, Resolution& resolution) {
  if (size < kJfifBytes) return;
  const uint8_t units = segment[7];
  const uint16_t x = be16(segment + 8), y = be16(segment + 10);
  // Units 0 gives only a ratio of the densities, so the default stays.
  if (units == 1) {
    resolution = {x, y};
  } else if (units == 2) {
    resolution = {dpi_from_per_centimetre(x), dpi_from_per_centimetre(y)};
  }
}

}  // namespace

// Adding 0.9 before truncation nearly rounds up: 28 per centimetre give 71.12, then 72.02, thus
// 72.
int32_t dpi_from_per_centimetre(uint32_t value) { return held(static_cast<float>(value) * 2.54f + 0.9f); }
int32_t dpi_from_per_metre(uint32_t value) { return held(static_cast<float>(value) * 0.0254f + 0.9f); }
// This one truncates: 72 dpi give 2,834, which dpi_from_per_metre turns back into 72.
int32_t per_metre_from_dpi(int32_t dpi) { return held(static_cast<float>(dpi) * 39.370079f); }

void read_jpeg_resolution(const uint8_t* data, size_t size, Resolution& resolution) {
  size_t at = 2;  // past the start-of-image marker
  while (at + 2 <= size) {
    const uint8_t kind = data[at + 1];
    const bool marker = data[at] == kMarker;
    at += 2;
    if (marker && kind == kStartOfScan) return;
    // This marker stands alone, with no length after it.
    if (marker && kind == kRestart0) continue;
    if (at + 2 > size) return;
    const uint16_t length = be16(data + at);
    // The length counts its own two bytes; testing for less than 2 first keeps the subtraction
    // from wrapping.
    if (length < 2 || length - 2u > size - at - 2) return;  // damaged: the default stays
    const uint8_t* segment = data + at + 2;
    const size_t segment_size = length - 2u;
    if (marker && kind == kApp1) {
      if (segment_size >= 4 && std::memcmp(segment, "Exif", 4) == 0) {
        read_exif(segment, segment_size, resolution);
      }
      // The first APP1 segment ends the search even when it holds no Exif data.
      return;
    }
    if (marker && kind == kApp0) {
      read_jfif(segment, segment_size, resolution);
      return;
    }
    // The position is still at the length field, so a segment of length 67 read at 4 leads to 71.
    at += length;
  }
}

void read_png_resolution(const uint8_t* data, size_t size, Resolution& resolution) {
  size_t at = 8;  // past the signature
  while (at + 8 <= size) {
    const uint32_t length = be32(data + at);
    const bool physical = std::memcmp(data + at + 4, "pHYs", 4) == 0;
    at += 8;
    if (length > size - at) return;  // damaged: the default stays
    if (physical) {
      // Only unit 1, the metre, gives a resolution; the two values take four bytes each before it.
      if (length >= 9 && data[at + 8] == 1) {
        resolution = {dpi_from_per_metre(be32(data + at)), dpi_from_per_metre(be32(data + at + 4))};
      }
      return;
    }
    if (size - at - length < 4) return;
    // A first chunk of 13 bytes has its data at 16, so the next one starts at 33.
    at += length + 4;  // data and CRC
  }
}

}  // namespace imageconv
