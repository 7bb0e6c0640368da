// Filling with a brush: rectangles, bars over a ground, pixel boxes
// written directly where no cairo drawing is needed, and the brush's source
// for cairo.
#include "platform/gdi/device_context.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/gdi/display_list.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/image_pixels.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {

// Fills areas with a brush by two routes: straight into the image's pixels when direct_pixel_limit
// allows it, or through a cairo context between begin() and end(). Logical rectangles are mapped
// to ordered device boxes first, and the display list records them before mapping. The direct
// routines return false to hand the work back, either to the cairo path here or to the caller.
// Pattern brushes take their colours from the context's text and background state at the time of
// the fill.
void DeviceContext::fill_device_rect(cairo_t* cr, int32_t l, int32_t t, int32_t r, int32_t b,
                                     Color c) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (r == l || b == t) return;
  set_color(cr, c);
  cairo_rectangle(cr, l, t, r - l, b - t);
  cairo_fill(cr);
}

void DeviceContext::set_brush_source(cairo_t* cr, const Brush& brush) const {
  if (brush.style != BrushStyle::kPattern) {
    set_color(cr, brush.color);
    return;
  }
  // Builds one copy of the pattern as an image and lets cairo repeat it. The colours are baked in
  // here, so the source has to be made again after a text or background colour change.
  cairo_surface_t* tile =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, brush.pattern_width, brush.pattern_height);
  unsigned char* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  for (int32_t y = 0; y < brush.pattern_height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int32_t x = 0; x < brush.pattern_width; ++x) {
      bool ink = brush.is_ink(x, y);
      // With a transparent background the paper pixels are 0, fully transparent, so what lies
      // under them stays visible.
      row[x] = ink ? argb_of(text_color_) : background_opaque_ ? argb_of(background_color_) : 0u;
    }
  }
  // The pixels were written behind cairo's back, so it must be told before it uses the surface.
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // The tile's pixel edges a quarter pixel off the device's (left and, in
  // a PDF page's upward y, down), so that no rasteriser meets a sample on
  // an edge: cairo's images and poppler's pages then take the same phase.
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -0.25, 0.25);
  cairo_pattern_set_matrix(pattern, &shift);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, and the pattern to the tile, so both local
  // references can be dropped here.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

bool DeviceContext::fill_rect(const Rect& r, const Brush* brush) {
  return fill_rects(&r, 1, brush);
}

bool DeviceContext::fill_rects(const Rect* rects, int count, const Brush* brush) {
  if (brush == nullptr) return false;
  // A null brush or an empty list counts as success and is not recorded.
  if (brush->style == BrushStyle::kNull || count <= 0) return true;
  if (display_list_) display_list_->fill_rects(rects, count, *brush);
  std::vector<Rect> boxes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) boxes[i] = device_box(rects[i]);
  if (brush->style == BrushStyle::kPattern) {
    // When the direct route declines, the same boxes go into one cairo path. Empty ones are left
    // out there.
    if (fill_boxes_directly(boxes.data(), count, *brush)) return true;
    cairo_t* cr = begin();
    for (const Rect& b : boxes)
      if (!b.empty()) cairo_rectangle(cr, b.left, b.top, b.width(), b.height());
    set_brush_source(cr, *brush);
    cairo_fill(cr);
    end(cr);
    return true;
  }
  fill_device_boxes(boxes.data(), count, brush->color);
  return true;
}

// Maps two opposite corners and sorts them, so the box has left <= right and top <= bottom even
// under a mirrored mapping.
Rect DeviceContext::device_box(const Rect& r) const {
  Point p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  to_device(p, 2);
  return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
          std::max(p[0].y, p[1].y)};
}

// False means nothing was drawn by this method, and the caller has to paint the ground and bars
// itself. Recording contexts always take that way, since this route adds nothing to the display
// list.
bool DeviceContext::fill_bars_on(const Rect& ground, const Brush* ground_brush, int32_t left,
                                 int32_t top, int32_t bottom, const int32_t* widths, int count,
                                 const Brush* brush) {
  Rect limit;
  Extent window = mapping_.window_extent(), viewport = mapping_.viewport_extent();
  if (display_list_ || ground_brush == nullptr || brush == nullptr ||
      ground_brush->style == BrushStyle::kNull || brush->style == BrushStyle::kNull ||
      window.cx != viewport.cx || window.cy != viewport.cy || !direct_pixel_limit(limit))
    return false;
  // Equal extents: the mapping moves the bars only.
  Point from = mapping_.window_origin(), to = mapping_.viewport_origin();
  // Widths can be passed on unscaled because only the origin differs. With a window origin of (10,
  // 0) and a viewport origin of (50, 20), dx is 40 and dy is 20, so a bar at left 12 starts at
  // device column 52.
  int32_t dx = to.x - from.x, dy = to.y - from.y;
  return platform::gdi::fill_bars_on(surface_, device_box(ground), ground_brush->color,
                                     left + dx, top + dy, bottom + dy, widths, count,
                                     brush->color, limit);
}

bool DeviceContext::paint_bits(Point dest, int32_t width, int32_t height, const uint8_t* bits,
                               size_t row_bytes) {
  Rect limit;
  if (display_list_ || width <= 0 || height <= 0 || os::fault_list() != nullptr ||
      !direct_pixel_limit(limit))
    return false;
  Point p[2] = {dest, {dest.x + width, dest.y + height}};
  to_device(p, 2);
  // The bits are stored one to one, so the mapped size must equal the given size. A width of 16
  // that maps to 32, or to -16 when mirrored, is refused.
  if (p[1].x - p[0].x != width || p[1].y - p[0].y != height) return false;
  return store_bits(surface_, p[0], width, height, bits, row_bytes, limit);
}

void DeviceContext::fill_device_boxes(const Rect* boxes, int count, Color c) {
  Rect limit;
  if (direct_pixel_limit(limit) && fill_boxes(surface_, boxes, count, c, limit)) return;
  // One path of pixel-aligned boxes, filled once.
  cairo_t* cr = begin();
  set_color(cr, c);
  for (int i = 0; i < count; ++i) {
    const Rect& b = boxes[i];
    if (b.right > b.left && b.bottom > b.top)
      cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
  }
  // Winding keeps overlapping boxes filled; the even-odd rule would leave holes where two of them
  // overlap.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  end(cr);
}

bool DeviceContext::fill_boxes_directly(const Rect* boxes, int count, const Brush& brush) {
  Rect limit;
  if (!direct_pixel_limit(limit)) return false;
  if (brush.style == BrushStyle::kSolid) return fill_boxes(surface_, boxes, count, brush.color, limit);
  if (brush.style != BrushStyle::kPattern) return false;
  // The tile as set_brush_source makes it: ink in the text colour, paper in
  // the background colour or left out.
  PixelTile tile;
  tile.width = brush.pattern_width;
  tile.height = brush.pattern_height;
  for (int32_t y = 0; y < tile.height && y < 8; ++y)
    for (int32_t x = 0; x < tile.width && x < 8; ++x) {
      bool ink = brush.is_ink(x, y);
      // The colour is stored for paper pixels too, but painted decides whether they are drawn.
      tile.pixels[y][x] = argb_of(ink ? text_color_ : background_color_);
      tile.painted[y][x] = ink || background_opaque_;
    }
  return fill_tiled_boxes(surface_, boxes, count, tile, limit);
}

// Tells whether pixels may be written without cairo, and within which device rectangle. limit is
// set only when the result is true.
bool DeviceContext::direct_pixel_limit(Rect& limit) const {
  if (device_scale_ != 1.0) return false;
  if (clip_ == nullptr) {
    limit = {0, 0, width_, height_};
    return true;
  }
  // The bounds describe the clip exactly only if it is a single rectangle. For an L-shaped region
  // they would also cover pixels that are clipped away.
  if (cairo_region_num_rectangles(clip_->native()) != 1) return false;
  limit = clip_->bounds();
  return true;
}

}  // namespace platform::gdi
