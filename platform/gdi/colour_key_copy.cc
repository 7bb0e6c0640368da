// The colour-key copy: a stretched copy that leaves the destination's
// pixels where the source holds the key colour, as a transparent bitmap
// is laid on a page.
#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/device_context.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {

// Works in two steps: the source rectangle is copied unscaled into a temporary image where key
// pixels become transparent, then that image is laid scaled over the destination. Matching before
// scaling compares the source's own colours.
bool DeviceContext::transparent_blt(const Rect& dest, DeviceContext* source, const Rect& src, Color key) {
  if (source == nullptr || display_list_ || os::fault_injected("gdi_bit_blt")) return false;
  Point dp[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  to_device(dp, 2);
  Point sp[2] = {{src.left, src.top}, {src.right, src.bottom}};
  source->to_device(sp, 2);
  // The destination's extents keep their sign, which mirrors the copy further down; the source's
  // are sizes alone.
  const int32_t dw = dp[1].x - dp[0].x, dh = dp[1].y - dp[0].y;
  const int32_t sw = std::abs(sp[1].x - sp[0].x), sh = std::abs(sp[1].y - sp[0].y);
  // An empty rectangle counts as drawn.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  // The source's pixels, opaque but for the key colour.
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
  if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pixels);
    return false;
  }
  cairo_t* copy = cairo_create(pixels);
  cairo_set_source_surface(copy, source->target(), -std::min(sp[0].x, sp[1].x), -std::min(sp[0].y, sp[1].y));
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_paint(copy);
  cairo_destroy(copy);
  cairo_surface_flush(pixels);
  // Moves red from the key's low byte to where ARGB32 holds it: 0x112233 becomes 0x332211. The
  // key's top byte is ignored.
  const uint32_t keyed = (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
  unsigned char* data = cairo_image_surface_get_data(pixels);
  const int stride = cairo_image_surface_get_stride(pixels);
  for (int32_t y = 0; y < sh; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    // Zero is fully transparent in premultiplied ARGB; full alpha makes the other pixels replace
    // the destination under the OVER operator.
    for (int32_t x = 0; x < sw; ++x) row[x] = (row[x] & 0xFFFFFF) == keyed ? 0 : row[x] | 0xFF000000u;
  }
  // Cairo must be told of pixels written behind its back before the image serves as a source.
  cairo_surface_mark_dirty(pixels);
  cairo_t* cr = begin();
  cairo_rectangle(cr, std::min(dp[0].x, dp[1].x), std::min(dp[0].y, dp[1].y), std::abs(dw), std::abs(dh));
  cairo_clip(cr);
  cairo_translate(cr, dp[0].x, dp[0].y);
  // With device x from 100 to 40 and 30 source pixels the factor is -60 / 30 = -2: source column 0
  // covers 100 down to 98, so the picture is mirrored.
  cairo_scale(cr, double(dw) / sw, double(dh) / sh);
  cairo_set_source_surface(cr, pixels, 0, 0);
  // Nearest sampling blends no neighbours, so no half-transparent fringe forms around the keyed
  // pixels.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  end(cr);
  cairo_surface_destroy(pixels);
  return ok;
}

}  // namespace platform::gdi

extern "C" int32_t TransparentBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height, void* source,
                                  int32_t sx, int32_t sy, int32_t source_width, int32_t source_height, uint32_t key) {
  auto* to = static_cast<platform::gdi::DeviceContext*>(dc);
  auto* from = static_cast<platform::gdi::DeviceContext*>(source);
  if (to == nullptr || from == nullptr) return 0;
  // Sizes become right and bottom edges; a negative width or height therefore gives a reversed
  // rectangle, which transparent_blt accepts.
  return to->transparent_blt({x, y, x + width, y + height}, from, {sx, sy, sx + source_width, sy + source_height},
                             key)
             ? 1
             : 0;
}
