#include "forms/overlay/commands/raster_images.h"

#include <algorithm>
#include <cstring>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"
#include "forms/overlay/images/image_walk.h"

namespace backdrop::commands {
namespace {

constexpr uint16_t kImagePrimitive = 4;
constexpr uint16_t kSkippedPrimitive = 5;
constexpr uint8_t kImageForm = 0xF9;
constexpr uint32_t kScratchSize = kWorkAreaSize;
constexpr uint32_t kFieldsInFirstPartition = 24;
constexpr uint16_t kMore = 0x8000;

// How one stored resolution is printed at one printer resolution: each
// source pixel of a group repeated the given number of times (0 drops it);
// no pattern: not sent.
struct Pattern {
  uint8_t count;
  uint8_t repeats[15];
};
constexpr Pattern kNotSent{0, {}};
constexpr Pattern kCopied{1, {1}};

// Printer resolutions 240, 400 and 160, by stored resolution. Rows use the
// columns' pattern, and 240 at 400 repeats 1, 2, 2 both ways: the sizes
// the printer is told are the patterns' sums.
struct Selection {
  uint16_t stored;
  Pattern at240, at400, at160;
};
constexpr Selection kSelections[] = {
    {480, {2, {1, 0}}, {6, {1, 0, 1, 1, 1, 1}}, {3, {0, 1, 0}}},
    {400, {5, {1, 0, 1, 0, 1}}, kCopied, {5, {0, 1, 0, 0, 1}}},
    {160, {2, {2, 1}}, kNotSent, kCopied},
    {240, kCopied, {3, {1, 2, 2}}, {3, {1, 0, 1}}},
    {180, {3, {2, 1, 1}}, kNotSent, {9, {1, 0, 1, 1, 1, 1, 1, 1, 1}}},
    {200, {5, {2, 1, 1, 1, 1}}, {1, {2}}, {5, {1, 0, 1, 1, 1}}},
    {300, {5, {1, 0, 1, 1, 1}}, {3, {2, 1, 1}}, {15, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}}},
    {80, {1, {3}}, kNotSent, {1, {2}}},
    {120, {1, {2}}, kNotSent, {3, {2, 1, 1}}},
};

// Dots per inch of a resolution code; 0 for a code outside the table.
uint16_t stored_dpi(uint8_t code) {
  switch (code) {
    case 0xB1: return 480;
    case 0xB3: return 400;
    case 0xC0: return 160;
    case 0xC1: case 0xF0: case 0xF2: case 0xF3: return 240;
    case 0xC2: return 180;
    case 0xC3: case 0xF1: return 200;
    case 0xC4: return 300;
    case 0xD0: return 80;
    case 0xD1: return 120;
  }
  return 0;
}

// The pattern of a code at a printer resolution; null for an unknown code
// or resolution.
const Pattern* pattern_of(uint8_t code, uint16_t printer_dpi) {
  uint16_t dpi = stored_dpi(code);
  for (const Selection& s : kSelections) {
    if (s.stored != dpi) continue;
    if (printer_dpi == 240) return &s.at240;
    if (printer_dpi == 400) return &s.at400;
    if (printer_dpi == 160) return &s.at160;
  }
  return nullptr;
}

bool copied(const Pattern& p) { return p.count == 1 && p.repeats[0] == 1; }

// The kind-1 chain from a placement on: areas filled up to 65,501 bytes.
class AreaWriter {
 public:
  // False when no node holds the write position.
  bool start(const RasterPlacement& place) {
    for (node_ = place.node; node_ != nullptr; node_ = node_->next) {
      if (node_->area != nullptr && node_->area + node_->usedLength == place.position) return true;
    }
    return false;
  }
  bool block(const uint8_t* bytes, uint32_t length) {
    if (node_->usedLength + length > kRasterAreaFill && !next()) return false;
    std::memcpy(node_->area + node_->usedLength, bytes, length);
    node_->usedLength = static_cast<uint16_t>(node_->usedLength + length);
    return true;
  }
  bool byte(uint8_t b) {
    if (node_->usedLength >= kRasterAreaFill && !next()) return false;
    node_->area[node_->usedLength++] = b;
    return true;
  }
  void finish(RasterPlacement* place) const {
    place->node = node_;
    place->position = node_->area + node_->usedLength;
    place->used = &node_->usedLength;
  }

 private:
  bool next() {
    if (node_->next == nullptr || node_->next->area == nullptr) return false;
    node_ = node_->next;
    node_->usedLength = 0;
    return true;
  }
  OverlayWorkArea* node_ = nullptr;
};

// The image data of the partitions one after another: the first
// partition's bytes behind its fields, then each further partition's.
class Partitions {
 public:
  explicit Partitions(const RasterSource& s)
      : data_(s.bits), length_((s.firstPartition & 0x7FFF) - kFieldsInFirstPartition),
        more_((s.firstPartition & kMore) != 0) {}
  const uint8_t* data() const { return data_; }
  uint32_t length() const { return length_; }
  // Moves to the next partition; false when there is none.
  bool next() {
    if (!more_) return false;
    const uint8_t* word = data_ + length_;
    uint16_t w = be16(word);
    data_ = word + 2;
    length_ = w & 0x7FFF;
    more_ = (w & kMore) != 0;
    return true;
  }
  bool more() const { return more_; }

 private:
  const uint8_t* data_;
  uint32_t length_;
  bool more_;
};

// The source rows read from up to two pieces.
struct SourceBytes {
  const uint8_t* first;
  uint32_t first_length;
  const uint8_t* second;
  uint8_t at(uint64_t i) const { return i < first_length ? first[i] : second[i - first_length]; }
};

uint32_t row_bytes(uint32_t dots) { return (dots + 7) / 8; }

// The rescaled raster: each source row repeated by the row pattern, each of
// its pixels by the column pattern, every row padded to W8.
bool send_rescaled(const RasterSource& s, const SourceBytes& src, const Pattern& p, AreaWriter& out) {
  uint32_t per_row = row_bytes(s.width);
  for (uint32_t r = 0; r < s.height; ++r) {
    for (uint8_t copy = 0; copy < p.repeats[r % p.count]; ++copy) {
      uint8_t acc = 0;
      uint32_t bits = 0;
      for (uint32_t c = 0; c < s.width; ++c) {
        uint8_t bit = (src.at(uint64_t(r) * per_row + c / 8) >> (7 - c % 8)) & 1;
        for (uint8_t k = 0; k < p.repeats[c % p.count]; ++k) {
          acc = static_cast<uint8_t>(acc << 1 | bit);
          if (++bits % 8 == 0 && !out.byte(acc)) return false;
        }
      }
      for (; bits < s.rowWidth; ++bits) {
        acc = static_cast<uint8_t>(acc << 1);
        if ((bits + 1) % 8 == 0 && !out.byte(acc)) return false;
      }
    }
  }
  return true;
}

// The source gathered behind the commands in the scratch area, then (from
// the first partition that does not fit there on) in the second kind-2
// area; with `copy` false only counted. False when the second area cannot
// hold its part.
bool gather(const RasterSource& s, bool copy, SourceBytes* out) {
  uint8_t* first = s.scratch + s.commandsLength;
  uint32_t room = kScratchSize - s.commandsLength, in_first = 0, in_second = 0;
  bool second = false;
  Partitions parts(s);
  do {
    uint32_t n = parts.length();
    if (!second && in_first + n > room) second = true;
    uint32_t& filled = second ? in_second : in_first;
    if (second && in_second + n > kScratchSize) return false;
    if (copy) std::memcpy((second ? s.imageArea : first) + filled, parts.data(), n);
    filled += n;
  } while (parts.next());
  if (out != nullptr) *out = {first, in_first, s.imageArea};
  return true;
}

struct ImageElement {
  const uint8_t* base;         // element start, or two bytes before a short form
  int64_t length;              // the whole element
  uint16_t firstPartition;
  int64_t data;                // image data bytes of all partitions
  uint32_t partitions;
};

// The image element's partitions: false when one runs past the data or
// the first cannot hold the fields.
bool measure(const uint8_t* e, int32_t available, ImageElement& image) {
  uint16_t word = be16(e);
  if ((word & 0x1F) != 31) {
    // The short form, read as if it had the long form's partition word.
    int64_t parameters = word & 0x1F;
    if (parameters < kFieldsInFirstPartition || parameters + 2 > available) return false;
    image = {e - 2, parameters + 2, static_cast<uint16_t>(parameters), parameters - kFieldsInFirstPartition, 1};
    return true;
  }
  int64_t length = full_element_length(e, available);
  if (length < 0) return false;
  uint16_t first = be16(e + 2);
  if ((first & 0x7FFF) < kFieldsInFirstPartition) return false;
  image = {e, length, first, 0, 0};
  for (int64_t at = 2; at < length;) {
    uint16_t w = be16(e + at);
    image.data += w & 0x7FFF;
    ++image.partitions;
    at += 2 + (w & 0x7FFF);
  }
  image.data -= kFieldsInFirstPartition;
  return true;
}

// The image at `e` converted: 0, -1 or -4 (the caller moves the cursor).
int32_t convert(const ImageElement& image, CommandWriter& out, uint16_t dpi, uint8_t* image_area,
                RasterPlacement* place, OverlayDrawState* state) {
  const uint8_t* b = image.base;
  if (b[22] != kImageForm) return kOverlayOk;
  uint8_t code = b[23];
  const Pattern* pattern = pattern_of(code, dpi);
  if (pattern == nullptr) return kOverlayPastData;
  if (pattern->count == 0) return kOverlayOk;  // not sent at this resolution
  uint16_t width = be16(b + 24), height = be16(b + 26);
  int64_t w8 = (printed_dots(code, dpi, false, width) + 7) / 8 * 8;
  int64_t bytes = printed_dots(code, dpi, true, height) * w8 / 8;
  if (bytes > kRasterMaxBytes) return kOverlayOk;
  int64_t source = int64_t{row_bytes(width)} * height;
  if (image.data < source) return kOverlayPastData;
  bool rescaled = !copied(*pattern);
  if (rescaled && image.partitions > 1 && image_area == nullptr) return kOverlayPastData;

  OverlayPackedPoint corners[3];
  for (int i = 0; i < 3; ++i) foprintchgpos(&corners[i], b + 8 + 4 * i, dpi, state);
  int32_t x = std::min({corners[0].x, corners[1].x, corners[2].x});
  int32_t y = std::min({corners[0].y, corners[1].y, corners[2].y});
  out.fs_pair('"', x, y);
  out.esc_q({static_cast<int32_t>(bytes), static_cast<int32_t>(w8), 0}, 'a');
  if (!out.ok()) return kOverlayTooSmall;
  RasterSource s{b + 28, code, width, height, image.firstPartition, static_cast<uint32_t>(w8), image_area, out.data(),
                 out.size()};
  // A source the two scratch areas cannot hold is not sent.
  if (rescaled && image.partitions > 1 && !gather(s, false, nullptr)) return kOverlayOk;
  return fovdraster(s, place, dpi);
}

}  // namespace

int64_t printed_dots(uint8_t code, uint16_t printer_dpi, bool, int64_t v) {
  const Pattern* p = pattern_of(code, printer_dpi);
  if (p == nullptr || p->count == 0 || v < 0) return -1;
  int64_t group = 0, partial = 0;
  for (int i = 0; i < p->count; ++i) {
    group += p->repeats[i];
    if (i < v % p->count) partial += p->repeats[i];
  }
  return v / p->count * group + partial;
}

int32_t fovdraster(const RasterSource& s, RasterPlacement* place, uint16_t printer_dpi) {
  const Pattern* p = pattern_of(s.code, printer_dpi);
  if (p == nullptr || p->count == 0) return kOverlayPastData;
  // The source of a rescaled image of several partitions is gathered first.
  Partitions first(s);
  SourceBytes src{s.bits, first.length(), nullptr};
  if (!copied(*p) && first.more() && (s.imageArea == nullptr || !gather(s, true, &src))) return kOverlayPastData;
  AreaWriter out;
  if (place == nullptr || !out.start(*place)) return kOverlayTooSmall;
  if (!out.block(s.scratch, s.commandsLength)) return kOverlayTooSmall;
  if (copied(*p)) {
    // Each partition as one block, as far as the image reaches.
    uint64_t left = uint64_t{row_bytes(s.width)} * s.height;
    Partitions parts(s);
    do {
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(parts.length(), left));
      if (n != 0 && !out.block(parts.data(), n)) return kOverlayTooSmall;
      left -= n;
    } while (left != 0 && parts.next());
  } else if (!send_rescaled(s, src, *p, out)) {
    return kOverlayTooSmall;
  }
  out.finish(place);
  return kOverlayOk;
}

int32_t convert_raster_image(const uint8_t** cursor, int32_t* remaining, CommandWriter& scratch, uint16_t printer_dpi,
                             uint8_t* image_area, RasterPlacement* place, OverlayDrawState* state) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || scratch.data() == nullptr || place == nullptr) {
    return kOverlayPastData;
  }
  std::memset(scratch.data() + scratch.size(), 0, kScratchSize - scratch.size());
  auto on_escape = [](uint16_t id, const uint8_t*, int32_t) { return id == 8 || id == 9 || id == 19 ? 0 : kOverlayPastData; };
  auto on_primitive = [&](const uint8_t* e, int32_t available) -> int32_t {
    bool long_form = (be16(e) & 0x1F) == 31;
    uint16_t identifier = long_form ? primitive_identifier(e, available) : (available >= 4 ? be16(e + 2) : 0xFFFF);
    if (identifier == kImagePrimitive) {
      ImageElement image{};
      if (!measure(e, available, image)) return kOverlayPastData;
      int32_t r = convert(image, scratch, printer_dpi, image_area, place, state);
      if (r == 0) images::advance(cursor, remaining, image.length);
      return r;
    }
    // A primitive of identifier 5 counts as an image too: it is passed by
    // itself and nothing is sent for it.
    if (identifier != kSkippedPrimitive) return images::kPassPrimitive;
    return images::advance(cursor, remaining, full_element_length(e, available)) ? kOverlayOk : kOverlayPastData;
  };
  return images::walk_to_image(cursor, remaining, on_escape, on_primitive);
}

}  // namespace backdrop::commands
