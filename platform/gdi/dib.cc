#include "platform/gdi/dib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

constexpr int32_t kModeAnd = 1;
constexpr int32_t kModeOr = 2;
constexpr int32_t kModeCentre = 3;
constexpr int32_t kModeMean = 4;
// The widest and highest picture read: rows of 64 Ki pixels and more are no
// overlay's, and keep every size below in 32 bits.
constexpr int32_t kMaxSide = 1 << 20;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool known_bit_count(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// One colour channel of a bit-field pixel, scaled to 0-255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint32_t of(uint32_t v) const { return max == 0 ? 0 : ((v & mask) >> shift) * 255 / max; }
};

// Turns the rows of a DIB into 0x00RRGGBB pixels.
class RowDecoder {
 public:
  // `bits` the rows (null: those behind the header).
  RowDecoder(const DibLayout& l, const uint8_t* info, const uint8_t* bits = nullptr)
      : l_(l), palette_(info + l.header_size), bits_(bits != nullptr ? bits : info + l.bits_offset),
        red_(masks(info, 0, 0x7C00, 0xFF0000)), green_(masks(info, 1, 0x03E0, 0xFF00)),
        blue_(masks(info, 2, 0x001F, 0xFF)), row_(size_t(l.width)) {}

  // The picture's row `r` counted from the top.
  const std::vector<uint32_t>& row(int32_t r) {
    if (r == decoded_) return row_;
    decoded_ = r;
    int32_t stored = l_.top_down ? r : l_.height - 1 - r;
    const uint8_t* in = bits_ + l_.stride * uint64_t(stored);
    for (int32_t x = 0; x < l_.width; ++x) row_[size_t(x)] = pixel(in, x);
    return row_;
  }

 private:
  Channel masks(const uint8_t* info, int which, uint32_t rgb16, uint32_t rgb32) const {
    if (l_.compression == kDibBitfields) return Channel(le32(info + kDibHeaderSize + 4 * which));
    return Channel(l_.bit_count == 16 ? rgb16 : rgb32);
  }
  uint32_t entry(uint32_t index) const {
    if (index >= l_.colours) return 0;
    const uint8_t* q = palette_ + 4 * index;  // blue, green, red, reserved
    return uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
  }
  uint32_t pixel(const uint8_t* in, int32_t x) const {
    switch (l_.bit_count) {
      case 1: return entry((in[x / 8] >> (7 - x % 8)) & 1);
      case 4: return entry((in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
      case 8: return entry(in[x]);
      case 24: {
        const uint8_t* q = in + 3 * x;
        return uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
      }
    }
    uint32_t v = l_.bit_count == 16 ? le16(in + 2 * x) : le32(in + 4 * x);
    return red_.of(v) << 16 | green_.of(v) << 8 | blue_.of(v);
  }

  const DibLayout& l_;
  const uint8_t* palette_;
  const uint8_t* bits_;
  Channel red_, green_, blue_;
  std::vector<uint32_t> row_;
  int32_t decoded_ = -1;
};

// Run-length rows (8 or 4 bits a pixel) as one colour index a byte, rows
// bottom-up: pairs of a count and the index (4 bits: two indexes taking
// turns) or, after a 0, the end of a row (0), of the picture (1), a move
// right and up (2, then the two distances) or that many indexes as they
// are (3 and more, padded to 16 bits). Pixels no run reaches keep index 0.
// False when the runs leave the picture (its rows with their padding) or
// the bytes end before its end.
bool expand_runs(const uint8_t* in, size_t size, const DibLayout& l, std::vector<uint8_t>& out) {
  // The runs say nothing of the picture's size, so a header may name any:
  // a picture of more pixels than this is refused rather than expanded.
  constexpr size_t kLargestExpansion = size_t{1} << 28;
  if (size_t(l.width) * size_t(l.height) > kLargestExpansion) return false;
  out.assign(size_t(l.width) * size_t(l.height), 0);
  bool four = l.bit_count == 4;
  // Writers may run a row on to its padded width (ImageMagick does): the
  // pixels of the padding are dropped, runs beyond it are refused.
  const int64_t padded = int64_t(l.stride) * 8 / l.bit_count;
  int64_t x = 0, y = 0;
  size_t at = 0;
  auto put = [&](uint8_t index) {
    if (x >= padded || y >= l.height) return false;
    if (x < l.width) out[size_t(y) * size_t(l.width) + size_t(x)] = index;
    ++x;
    return true;
  };
  auto nibble = [&](uint8_t v, int i) { return four ? uint8_t(i % 2 == 0 ? v >> 4 : v & 0xF) : v; };
  while (at + 2 <= size) {
    uint8_t count = in[at], value = in[at + 1];
    at += 2;
    if (count != 0) {
      for (int i = 0; i < count; ++i)
        if (!put(nibble(value, i))) return false;
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 2 > size) return false;
      x += in[at];
      y += in[at + 1];
      at += 2;
    } else {
      size_t bytes = four ? (value + 1u) / 2 : value;
      if (at + bytes > size) return false;
      for (int i = 0; i < value; ++i)
        if (!put(nibble(in[at + size_t(four ? i / 2 : i)], i))) return false;
      at += (bytes + 1) & ~size_t{1};
    }
  }
  return y >= l.height;
}

// The source pixels [first, last) that destination pixel i of `d` takes
// from `s` along one axis.
struct Span {
  int32_t first, last;
};
Span span_of(int64_t i, int64_t d, int64_t s, bool centre) {
  if (centre || s <= d) {
    int32_t at = static_cast<int32_t>(((2 * i + 1) * s) / (2 * d));
    return {at, at + 1};
  }
  return {static_cast<int32_t>(i * s / d), static_cast<int32_t>((i + 1) * s / d)};
}

// Combines the pixels of one destination pixel by the stretching mode.
class Combined {
 public:
  explicit Combined(int32_t mode) : mode_(mode) {}
  void add(uint32_t v) {
    if (count_ == 0) value_ = v;
    else if (mode_ == kModeAnd) value_ &= v;
    else if (mode_ == kModeOr) value_ |= v;
    r_ += v >> 16 & 0xFF;
    g_ += v >> 8 & 0xFF;
    b_ += v & 0xFF;
    ++count_;
  }
  uint32_t value() const {
    if (mode_ != kModeMean || count_ == 0) return value_;
    return uint32_t(r_ / count_) << 16 | uint32_t(g_ / count_) << 8 | uint32_t(b_ / count_);
  }

 private:
  int32_t mode_;
  uint32_t value_ = 0;
  uint64_t r_ = 0, g_ = 0, b_ = 0, count_ = 0;
};

// The device pixels a drawing may reach: the surface, a printer's whole sheet.
Rect reachable(const DeviceContext& dc) {
  int32_t left = -dc.device_cap(DeviceCap::kPhysicalOffsetX), top = -dc.device_cap(DeviceCap::kPhysicalOffsetY);
  return {left, top, left + dc.device_cap(DeviceCap::kPhysicalWidth), top + dc.device_cap(DeviceCap::kPhysicalHeight)};
}

}  // namespace

int64_t dib_bits_offset(uint32_t header_size, uint16_t bit_count, uint32_t compression, uint32_t colours) {
  if (!known_bit_count(bit_count)) return -1;
  if ((bit_count == 16 || bit_count == 32) && compression == kDibBitfields) return int64_t{header_size} + 12;
  return int64_t{header_size} + 4 * int64_t{colours};
}

bool read_dib_layout(const uint8_t* info, size_t held, DibLayout* layout) {
  if (info == nullptr || layout == nullptr || held < kDibHeaderSize) return false;
  DibLayout l;
  l.header_size = le32(info);
  auto width = static_cast<int32_t>(le32(info + 4)), height = static_cast<int32_t>(le32(info + 8));
  l.bit_count = le16(info + 14);
  l.compression = le32(info + 16);
  l.size_image = le32(info + 20);
  uint32_t used = le32(info + 32);
  if (l.header_size < kDibHeaderSize || l.header_size > held || !known_bit_count(l.bit_count)) return false;
  if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
  l.width = width;
  l.top_down = height < 0;
  l.height = std::abs(height);
  bool indexed = l.bit_count <= 8;
  l.colours = used != 0 ? used : indexed ? 1u << l.bit_count : 0;
  l.bits_offset = static_cast<uint64_t>(dib_bits_offset(l.header_size, l.bit_count, l.compression, l.colours));
  if (l.bits_offset > held) return false;
  // An index reaches at most 2^bits entries; more are not read.
  if (indexed) l.colours = std::min(l.colours, 1u << l.bit_count);
  l.stride = ((uint64_t(l.width) * l.bit_count + 31) & ~uint64_t{31}) / 8;
  *layout = l;
  return true;
}

int32_t stretch_dib(DeviceContext* dc, const Rect& dest, const uint8_t* info, size_t held) {
  DibLayout l;
  if (dc == nullptr || !read_dib_layout(info, held, &l)) return kDibError;
  bool masked = l.compression == kDibBitfields && (l.bit_count == 16 || l.bit_count == 32);
  bool runs = (l.compression == kDibRle8 && l.bit_count == 8) || (l.compression == kDibRle4 && l.bit_count == 4);
  if (l.compression != kDibRgb && !masked && !runs) return kDibError;
  if (masked && kDibHeaderSize + 12 > held) return kDibError;
  std::vector<uint8_t> expanded;
  if (runs) {
    // The runs' bytes: the image size, or all that is held behind the colours.
    size_t size = l.size_image != 0 ? l.size_image : held - l.bits_offset;
    if (l.top_down || l.bits_offset + size > held || !expand_runs(info + l.bits_offset, size, l, expanded))
      return kDibError;
    l.bit_count = 8;
    l.stride = uint64_t(l.width);
  } else if (l.bits_offset + l.row_bytes() > held) {
    return kDibError;
  }

  Point p[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  dc->to_device(p, 2);
  int64_t dw = int64_t{p[1].x} - p[0].x, dh = int64_t{p[1].y} - p[0].y;
  if (dw == 0 || dh == 0) return l.height;
  Rect limit = reachable(*dc);
  Rect box{std::max(std::min(p[0].x, p[1].x), limit.left), std::max(std::min(p[0].y, p[1].y), limit.top),
           std::min(std::max(p[0].x, p[1].x), limit.right), std::min(std::max(p[0].y, p[1].y), limit.bottom)};
  if (box.empty()) return l.height;

  int32_t mode = dc->stretch_mode();
  bool centre = mode == kModeCentre;
  RowDecoder rows(l, info, runs ? expanded.data() : nullptr);
  std::vector<uint32_t> pixels(size_t(box.width()) * size_t(box.height()));
  std::vector<Span> columns(size_t(box.width()));
  for (int32_t x = box.left; x < box.right; ++x) {
    int64_t i = dw > 0 ? x - p[0].x : p[0].x - 1 - x;
    columns[size_t(x - box.left)] = span_of(i, std::abs(dw), l.width, centre);
  }
  bool single_columns = centre || l.width <= std::abs(dw);
  std::vector<Combined> line;
  for (int32_t y = box.top; y < box.bottom; ++y) {
    int64_t j = dh > 0 ? y - p[0].y : p[0].y - 1 - y;
    Span down = span_of(j, std::abs(dh), l.height, centre);
    uint32_t* out = pixels.data() + size_t(y - box.top) * columns.size();
    if (single_columns && down.last == down.first + 1) {
      // One source pixel each: a plain pick (enlarging, or the centre mode).
      const std::vector<uint32_t>& src = rows.row(down.first);
      for (size_t c = 0; c < columns.size(); ++c) out[c] = src[size_t(columns[c].first)] | 0xFF000000u;
      continue;
    }
    line.assign(columns.size(), Combined(mode));
    for (int32_t r = down.first; r < down.last; ++r) {
      const std::vector<uint32_t>& src = rows.row(r);
      for (size_t c = 0; c < columns.size(); ++c)
        for (int32_t s = columns[c].first; s < columns[c].last; ++s) line[c].add(src[size_t(s)]);
    }
    for (size_t c = 0; c < columns.size(); ++c) out[c] = line[c].value() | 0xFF000000u;
  }

  std::unique_ptr<Bitmap, bool (*)(Object*)> bitmap(create_bitmap(box.width(), box.height(), 32, pixels.data()),
                                                    delete_object);
  std::unique_ptr<DeviceContext, void (*)(DeviceContext*)> memory(DeviceContext::create_memory(dc),
                                                                   DeviceContext::destroy);
  if (!bitmap || !memory) return kDibError;
  Object* old = memory->select(bitmap.get());
  // The pixels are made for the device: copied one to one in device units.
  int saved = dc->save();
  dc->set_map_mode(MapMode::kText);
  dc->set_window_origin({0, 0});
  dc->set_viewport_origin({0, 0});
  bool ok = dc->stretch_blt(box, memory.get(), {0, 0, box.width(), box.height()});
  dc->restore(saved);
  memory->select(old);
  return ok ? l.height : kDibError;
}

}  // namespace platform::gdi
