#include "platform/gdi/image_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::gdi {

namespace {

bool is_32_bit_image(cairo_surface_t* s) {
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_format_t f = cairo_image_surface_get_format(s);
  return f == CAIRO_FORMAT_RGB24 || f == CAIRO_FORMAT_ARGB32;
}

// Rows of an image surface's pixels.
class PixelRows {
 public:
  explicit PixelRows(cairo_surface_t* s)
      : data_(cairo_image_surface_get_data(s)), stride_(size_t(cairo_image_surface_get_stride(s))) {}
  uint32_t* operator[](int32_t y) const { return reinterpret_cast<uint32_t*>(data_ + size_t(y) * stride_); }

 private:
  unsigned char* data_;
  size_t stride_;
};

// `r` cut to `limit` and to the surface.
Rect within(const Rect& r, const Rect& limit, cairo_surface_t* s) {
  return {std::max({r.left, limit.left, 0}), std::max({r.top, limit.top, 0}),
          std::min({r.right, limit.right, cairo_image_surface_get_width(s)}),
          std::min({r.bottom, limit.bottom, cairo_image_surface_get_height(s)})};
}

// Fills the spans [left, right) of rows [top, bottom). A row that held the
// same pixels across the spans' extent as the first row becomes a copy of
// the filled first row: one copy instead of a store for every span (the
// bars of a symbol over a plain background are the usual case).
void fill_band(const PixelRows& rows, int32_t top, int32_t bottom,
               const std::vector<std::pair<int32_t, int32_t>>& spans, uint32_t pixel) {
  if (top >= bottom || spans.empty()) return;
  auto fill_row = [&](uint32_t* row) {
    for (const auto& [left, right] : spans) fill_pixels(row + left, size_t(right - left), pixel);
  };
  if (spans.size() < 4) {
    for (int32_t y = top; y < bottom; ++y) fill_row(rows[y]);
    return;
  }
  int32_t from = spans.front().first, to = spans.front().second;
  for (const auto& [left, right] : spans) {
    from = std::min(from, left);
    to = std::max(to, right);
  }
  size_t bytes = size_t(to - from) * sizeof(uint32_t);
  std::vector<uint32_t> before(rows[top] + from, rows[top] + to);
  fill_row(rows[top]);
  const uint32_t* filled = rows[top] + from;
  for (int32_t y = top + 1; y < bottom; ++y) {
    uint32_t* row = rows[y];
    if (std::memcmp(row + from, before.data(), bytes) == 0) std::memcpy(row + from, filled, bytes);
    else fill_row(row);
  }
}

}  // namespace

bool fill_boxes(cairo_surface_t* to, const Rect* boxes, int count, Color colour,
                const Rect& limit) {
  if (!is_32_bit_image(to)) return false;
  cairo_surface_flush(to);
  uint32_t pixel = argb_of(colour);
  PixelRows rows(to);
  std::vector<std::pair<int32_t, int32_t>> spans;
  // Boxes of one height side by side (the bars of a symbol) are filled row
  // by row: each row of the image is then written once, left to right.
  for (int i = 0; i < count;) {
    int j = i + 1;
    while (j < count && boxes[j].top == boxes[i].top && boxes[j].bottom == boxes[i].bottom) ++j;
    spans.clear();
    Rect band{0, 0, 0, 0};
    for (int k = i; k < j; ++k) {
      Rect b = within(boxes[k], limit, to);
      if (b.left < b.right && b.top < b.bottom) {
        spans.emplace_back(b.left, b.right);
        band = b;
      }
    }
    fill_band(rows, band.top, band.bottom, spans, pixel);
    i = j;
  }
  cairo_surface_mark_dirty(to);
  return true;
}

bool fill_tiled_boxes(cairo_surface_t* to, const Rect* boxes, int count, const PixelTile& tile,
                      const Rect& limit) {
  if (!is_32_bit_image(to) || tile.width < 1 || tile.width > 8 || tile.height < 1 || tile.height > 8) return false;
  cairo_surface_flush(to);
  PixelRows rows(to);
  // Each tile row's painted columns: a transparent tile's paper is most of
  // it, and the stores then skip it without a test a pixel.
  int painted_count[8] = {};
  int32_t painted_at[8][8];
  for (int32_t y = 0; y < tile.height; ++y)
    for (int32_t x = 0; x < tile.width; ++x)
      if (tile.painted[y][x]) painted_at[y][painted_count[y]++] = x;
  const int32_t w = tile.width;
  for (int i = 0; i < count; ++i) {
    Rect b = within(boxes[i], limit, to);
    if (b.left >= b.right || b.top >= b.bottom) continue;
    // Whole tile periods from `first` to `last`, the cut ones at both ends.
    const int32_t first = b.left - b.left % w;
    const int32_t inner = first + w, last = b.right - b.right % w;
    for (int32_t y = b.top; y < b.bottom; ++y) {
      uint32_t* row = rows[y];
      const int32_t ty = y % tile.height;
      const uint32_t* pixels = tile.pixels[ty];
      const int32_t* at = painted_at[ty];
      const int n = painted_count[ty];
      auto cut_period = [&](int32_t base) {
        for (int k = 0; k < n; ++k) {
          int32_t x = base + at[k];
          if (x >= b.left && x < b.right) row[x] = pixels[at[k]];
        }
      };
      cut_period(first);
      for (int32_t base = inner; base < last; base += w)
        for (int k = 0; k < n; ++k) row[base + at[k]] = pixels[at[k]];
      if (last >= inner) cut_period(last);
    }
  }
  cairo_surface_mark_dirty(to);
  return true;
}

bool copy_scaled_whole(cairo_surface_t* from, const Rect& src, cairo_surface_t* to,
                       const Rect& dest, const Rect& limit) {
  if (from == to || !is_32_bit_image(from) || !is_32_bit_image(to) ||
      cairo_image_surface_get_format(from) != cairo_image_surface_get_format(to))
    return false;
  int32_t sw = src.width(), sh = src.height(), dw = dest.width(), dh = dest.height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw % sw != 0 || dh % sh != 0) return false;
  if (src.left < 0 || src.top < 0 || src.right > cairo_image_surface_get_width(from) ||
      src.bottom > cairo_image_surface_get_height(from))
    return false;
  int32_t fx = dw / sw, fy = dh / sh;
  Rect area = within(dest, limit, to);
  int32_t x0 = area.left, x1 = area.right, y0 = area.top, y1 = area.bottom;
  if (x0 >= x1 || y0 >= y1) return true;
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  PixelRows in_rows(from), out_rows(to);
  const uint32_t* built = nullptr;
  int32_t built_from = -1;
  for (int32_t y = y0; y < y1; ++y) {
    int32_t sy = src.top + (y - dest.top) / fy;
    uint32_t* out = out_rows[y] + x0;
    if (sy == built_from) {
      std::memcpy(out, built, size_t(x1 - x0) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* in = in_rows[sy] + src.left;
    // Runs of equal source pixels (a bar, a space) filled at once, the first
    // and last cut by the limit.
    int32_t last = (x1 - 1 - dest.left) / fx;
    for (int32_t x = x0; x < x1;) {
      int32_t k = (x - dest.left) / fx, m = k + 1;
      while (m <= last && in[m] == in[k]) ++m;
      int32_t end = std::min(x1, dest.left + m * fx);
      fill_pixels(out + (x - x0), size_t(end - x), in[k]);
      x = end;
    }
    built = out;
    built_from = sy;
  }
  cairo_surface_mark_dirty_rectangle(to, x0, y0, x1 - x0, y1 - y0);
  return true;
}

namespace {

// The ground's pixels with the bars in them, built once and copied into the
// rows the bars cross.
class GroundRow {
 public:
  GroundRow(cairo_surface_t* to, const Rect& ground, Color ground_colour, const Rect& limit)
      : to_(to), cut_(within(limit, limit, to)), ground_pixel_(argb_of(ground_colour)) {
    g_ = clip(ground);
    if (!empty()) row_.assign(size_t(g_.right - g_.left), ground_pixel_);
  }
  Rect clip(const Rect& r) const {
    return {std::max(r.left, cut_.left), std::max(r.top, cut_.top),
            std::min(r.right, cut_.right), std::min(r.bottom, cut_.bottom)};
  }
  bool empty() const { return g_.left >= g_.right || g_.top >= g_.bottom; }
  // Puts a box (already cut) into the row: false when it is not inside the
  // ground. Empty boxes are left out.
  bool put(const Rect& b, uint32_t pixel) {
    if (b.left >= b.right || b.top >= b.bottom) return true;
    if (b.left < g_.left || b.right > g_.right || b.top < g_.top || b.bottom > g_.bottom)
      return false;
    fill_pixels(row_.data() + (b.left - g_.left), size_t(b.right - b.left), pixel);
    crossed_top_ = b.top;
    crossed_bottom_ = b.bottom;
    return true;
  }
  // Whether a box lies wholly inside the (cut) ground: nothing of it to cut.
  bool holds(const Rect& b) const {
    return b.left >= g_.left && b.right <= g_.right && b.top >= g_.top && b.bottom <= g_.bottom;
  }
  // For boxes the ground holds: the row's pixel at column x, and the rows
  // they cross.
  uint32_t* at(int32_t x) { return row_.data() + (x - g_.left); }
  void cross(int32_t top, int32_t bottom) {
    crossed_top_ = top;
    crossed_bottom_ = bottom;
  }
  void store() const {
    cairo_surface_flush(to_);
    PixelRows rows(to_);
    int32_t width = g_.right - g_.left;
    size_t bytes = size_t(width) * sizeof(uint32_t);
    for (int32_t y = g_.top; y < g_.bottom; ++y) {
      uint32_t* out = rows[y] + g_.left;
      if (y >= crossed_top_ && y < crossed_bottom_) std::memcpy(out, row_.data(), bytes);
      else fill_pixels(out, size_t(width), ground_pixel_);
    }
    cairo_surface_mark_dirty_rectangle(to_, g_.left, g_.top, width, g_.bottom - g_.top);
  }

 private:
  cairo_surface_t* to_;
  Rect cut_;
  Rect g_;
  uint32_t ground_pixel_;
  std::vector<uint32_t> row_;
  int32_t crossed_top_ = 0, crossed_bottom_ = 0;  // the rows the bars cross
};

}  // namespace

bool fill_bars_on(cairo_surface_t* to, const Rect& ground, Color ground_colour, int32_t left,
                  int32_t top, int32_t bottom, const int32_t* widths, int count, Color colour,
                  const Rect& limit) {
  if (!is_32_bit_image(to)) return false;
  GroundRow row(to, ground, ground_colour, limit);
  if (row.empty()) return false;
  uint32_t pixel = argb_of(colour);
  // The columns the runs reach: when the ground holds all of them (the
  // usual case), the bars go in without cutting.
  int64_t x = left, lowest = left, highest = left;
  for (int i = 0; i < count; ++i) {
    x += widths[i];
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  if (top < bottom && lowest >= INT32_MIN && highest <= INT32_MAX &&
      row.holds({int32_t(lowest), top, int32_t(highest), bottom})) {
    int32_t at = left;
    for (int i = 0; i < count; ++i) {
      int32_t w = widths[i];
      if (i % 2 == 0 && w > 0) fill_pixels(row.at(at), size_t(w), pixel);
      at += w;
    }
    row.cross(top, bottom);
    row.store();
    return true;
  }
  int32_t at = left;
  for (int i = 0; i < count; ++i) {
    int32_t w = widths[i];
    if (i % 2 == 0 && w > 0 && !row.put(row.clip({at, top, at + w, bottom}), pixel)) return false;
    at += w;
  }
  row.store();
  return true;
}

bool store_bits(cairo_surface_t* to, Point at, int32_t width, int32_t height,
                const uint8_t* bits, size_t row_bytes, const Rect& limit) {
  if (cairo_surface_get_type(to) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(to) != CAIRO_FORMAT_RGB24)
    return false;
  Rect area = within({at.x, at.y, at.x + width, at.y + height}, limit, to);
  if (area.left >= area.right || area.top >= area.bottom) return true;
  cairo_surface_flush(to);
  constexpr uint32_t ink = argb_of(kBlack), paper = argb_of(kWhite);
  // The eight pixels of each byte.
  static constexpr auto octets = [] {
    std::array<std::array<uint32_t, 8>, 256> q{};
    for (int n = 0; n < 256; ++n)
      for (int k = 0; k < 8; ++k) q[n][k] = (n >> (7 - k)) & 1 ? ink : paper;
    return q;
  }();
  PixelRows rows(to);
  int32_t from = area.left - at.x, to_x = area.right - at.x;
  size_t area_bytes = size_t(area.right - area.left) * sizeof(uint32_t);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = bits + size_t(y - at.y) * row_bytes;
    uint32_t* out = rows[y] + area.left;
    // A repeated row is the row above it again.
    if (row_bytes == 0 && y > area.top) {
      std::memcpy(out, rows[y - 1] + area.left, area_bytes);
      continue;
    }
    // Part of a byte where the area starts inside one and where it ends.
    auto part = [&](int32_t x, int32_t n) {
      std::memcpy(out, octets[in[x / 8]].data() + x % 8, size_t(n) * sizeof(uint32_t));
      out += n;
    };
    int32_t x = from;
    if (x % 8 != 0) {
      int32_t n = std::min(8 - x % 8, to_x - x);
      part(x, n);
      x += n;
    }
    for (const uint8_t *b = in + x / 8, *end = in + to_x / 8; b < end; ++b, out += 8)
      std::memcpy(out, octets[*b].data(), sizeof octets[0]);
    x = std::max(x, to_x / 8 * 8);
    if (x < to_x) part(x, to_x - x);
  }
  cairo_surface_mark_dirty_rectangle(to, area.left, area.top, area.right - area.left,
                                     area.bottom - area.top);
  return true;
}

}  // namespace platform::gdi
