#include "platform/gdi/image_pixels.h"

#include <cairo.h>

#include <algorithm>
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

}  // namespace platform::gdi
