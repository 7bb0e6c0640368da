// Pixels and bitmaps: single pixels, copies between device contexts, the
// image rows of a bitmap-backed context and its PNG file.
#include "platform/gdi/device_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/gdi/display_list.h"
#include "platform/gdi/image_pixels.h"
#include "platform/gdi/pdf_text_writer.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {

// Reads and writes the pixels of the context's surface, singly, as scaled copies from another
// context, or as whole rows. Drawing takes logical coordinates and maps them, while reading a
// pixel takes device coordinates as they are. Access to raw image memory first checks that the
// surface is an image, then flushes cairo's pending drawing, and marks the surface dirty after
// writing.
bool DeviceContext::set_pixel(Point p, Color c) {
  if (display_list_) display_list_->set_pixel(p, c);
  Point d = mapping_.to_device(p);
  cairo_t* cr = begin();
  fill_device_rect(cr, d.x, d.y, d.x + 1, d.y + 1, c);
  end(cr);
  return true;
}

Color DeviceContext::pixel(Point d) const {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return kWhite;
  // Points off the surface read as white, the same answer as for a surface that is not an image.
  if (d.x < 0 || d.y < 0 || d.x >= width_ || d.y >= height_) return kWhite;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  uint32_t v = reinterpret_cast<const uint32_t*>(data + d.y * stride)[d.x];
  // Each pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
  // 0x00FF8000 gives (255, 128, 0).
  return rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

bool DeviceContext::stretch_blt(const Rect& dest, DeviceContext* source, const Rect& src) {
  if (source == nullptr || os::fault_injected("gdi_bit_blt")) return false;
  Point dp[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  to_device(dp, 2);
  Point sp[2] = {{src.left, src.top}, {src.right, src.bottom}};
  source->to_device(sp, 2);
  // The sizes keep their sign: a negative one means that axis is mirrored, and the scale below
  // turns the image accordingly.
  int32_t dw = dp[1].x - dp[0].x, dh = dp[1].y - dp[0].y;
  int32_t sw = sp[1].x - sp[0].x, sh = sp[1].y - sp[0].y;
  // An area that maps to nothing is a successful copy of nothing. Returning here also keeps the
  // divisions by sw and sh from meeting zero.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  if (display_list_ && !display_list_->stretch_blt(dest, source, {sp[0].x, sp[0].y, sp[1].x, sp[1].y})) return false;
  cairo_surface_t* from = source->target();
  Rect limit;
  if (direct_pixel_limit(limit) &&
      copy_scaled_whole(from, {sp[0].x, sp[0].y, sp[1].x, sp[1].y}, surface_,
                        {dp[0].x, dp[0].y, dp[1].x, dp[1].y}, limit))
    return true;
  // A copy within one surface reads a snapshot, so overlapping areas copy
  // what was there before.
  bool same = from == surface_;
  if (same) {
    cairo_surface_t* copy = cairo_surface_create_similar_image(from, CAIRO_FORMAT_RGB24,
                                                               source->width_, source->height_);
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, from, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    from = copy;
  }
  cairo_t* cr = begin();
  // The clip is set in device coordinates, so it has to come before the translate and scale.
  cairo_rectangle(cr, std::min(dp[0].x, dp[1].x), std::min(dp[0].y, dp[1].y), std::abs(dw),
                  std::abs(dh));
  cairo_clip(cr);
  cairo_translate(cr, dp[0].x, dp[0].y);
  // Copying source columns 5 to 15 onto 10 to 30 gives a scale of 2: column 5 lands at (5 - 5) * 2
  // + 10 = 10 and column 15 at 30.
  cairo_scale(cr, double(dw) / sw, double(dh) / sh);
  cairo_set_source_surface(cr, from, -sp[0].x, -sp[0].y);
  // The filter belongs to the pattern just made by setting the source, so it can't be set earlier.
  // Nearest keeps hard pixel edges when scaling.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // Source replaces the destination pixels instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  end(cr);
  // Here from is the snapshot, not the source's own surface, so it is ours to destroy.
  if (same) cairo_surface_destroy(from);
  return ok;
}

bool DeviceContext::bit_blt(Point dest, Extent size, DeviceContext* source, Point src) {
  return stretch_blt({dest.x, dest.y, dest.x + size.cx, dest.y + size.cy}, source,
                     {src.x, src.y, src.x + size.cx, src.y + size.cy});
}

// The rows belong to the surface and last no longer than it does. On null the three outputs are
// not set.
const uint8_t* DeviceContext::image_rows(int32_t* width, int32_t* height, int32_t* stride) const {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_flush(surface_);
  *width = cairo_image_surface_get_width(surface_);
  *height = cairo_image_surface_get_height(surface_);
  *stride = cairo_image_surface_get_stride(surface_);
  return cairo_image_surface_get_data(surface_);
}

bool DeviceContext::put_image_rows(int32_t width, int32_t height, int32_t stride, const uint8_t* rows) {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE || rows == nullptr) return false;
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  const int32_t own_stride = cairo_image_surface_get_stride(surface_);
  // Only the common area is copied: 100 columns offered to an 80-column surface copy 320 bytes a
  // row, and a smaller image leaves the remaining pixels as they were.
  const int32_t columns = std::min(width, cairo_image_surface_get_width(surface_));
  const int32_t lines = std::min(height, cairo_image_surface_get_height(surface_));
  for (int32_t y = 0; y < lines; ++y) {
    // The two strides may differ, so rows are copied one at a time. A negative width becomes zero
    // bytes.
    std::memcpy(data + static_cast<ptrdiff_t>(y) * own_stride, rows + static_cast<ptrdiff_t>(y) * stride,
                static_cast<size_t>(std::max(columns, 0)) * 4);
  }
  cairo_surface_mark_dirty(surface_);
  return true;
}

bool DeviceContext::save_png(const std::string& path) const {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform::gdi
