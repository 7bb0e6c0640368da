#include "platform/gdi/image_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <array>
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

bool fill_boxes_on(cairo_surface_t* to, const Rect& ground, Color ground_colour,
                   const Rect* boxes, int count, Color colour, const Rect& limit) {
  if (!is_32_bit_image(to)) return false;
  Rect cut = within(limit, limit, to);
  auto clip = [&](const Rect& r) -> Rect {
    return {std::max(r.left, cut.left), std::max(r.top, cut.top), std::min(r.right, cut.right),
            std::min(r.bottom, cut.bottom)};
  };
  Rect g = clip(ground);
  // One pass needs the boxes side by side in one band inside the ground;
  // anything else is the two fills. The ground's row is built as the boxes
  // are checked.
  bool one_pass = g.left < g.right && g.top < g.bottom && count > 0;
  int32_t width = g.right - g.left;
  uint32_t ground_pixel = argb_of(ground_colour), pixel = argb_of(colour);
  std::vector<uint32_t> row;
  Rect crossed{0, g.bottom, 0, g.bottom};  // the rows the boxes cross
  if (one_pass) row.assign(size_t(width), ground_pixel);
  for (int i = 0; i < count && one_pass; ++i) {
    one_pass = boxes[i].top == boxes[0].top && boxes[i].bottom == boxes[0].bottom;
    Rect b = clip(boxes[i]);
    if (b.left >= b.right || b.top >= b.bottom) continue;
    one_pass = one_pass && b.left >= g.left && b.right <= g.right && b.top >= g.top &&
               b.bottom <= g.bottom;
    if (!one_pass) break;
    fill_pixels(row.data() + (b.left - g.left), size_t(b.right - b.left), pixel);
    crossed = b;
  }
  if (!one_pass) {
    fill_boxes(to, &ground, 1, ground_colour, limit);
    return fill_boxes(to, boxes, count, colour, limit);
  }
  cairo_surface_flush(to);
  PixelRows rows(to);
  size_t bytes = size_t(width) * sizeof(uint32_t);
  for (int32_t y = g.top; y < g.bottom; ++y) {
    uint32_t* out = rows[y] + g.left;
    if (y >= crossed.top && y < crossed.bottom) std::memcpy(out, row.data(), bytes);
    else fill_pixels(out, size_t(width), ground_pixel);
  }
  cairo_surface_mark_dirty_rectangle(to, g.left, g.top, width, g.bottom - g.top);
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
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* in = bits + size_t(y - at.y) * row_bytes;
    uint32_t* out = rows[y] + area.left;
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
    for (; x + 8 <= to_x; x += 8, out += 8) std::memcpy(out, octets[in[x / 8]].data(), sizeof octets[0]);
    if (x < to_x) part(x, to_x - x);
  }
  cairo_surface_mark_dirty_rectangle(to, area.left, area.top, area.right - area.left,
                                     area.bottom - area.top);
  return true;
}

}  // namespace platform::gdi
