// A device context's drawing state: the mapping of logical to device
// units, the selected objects, the colours and the text alignment, and the
// cairo context that draws with them.
#include "platform/gdi/device_context.h"

#include <cairo.h>

#include <utility>

#include "platform/gdi/display_list.h"
#include "platform/gdi/pdf_text_writer.h"

namespace platform::gdi {

namespace {

bool variable_extents(MapMode m) { return m == MapMode::kIsotropic || m == MapMode::kAnisotropic; }

}  // namespace

uint32_t DeviceContext::set_text_align(uint32_t flags) {
  if (display_list_) display_list_->value(RecordType::kTextAlign, flags);
  return std::exchange(text_align_, flags);
}

MapMode DeviceContext::set_map_mode(MapMode mode) {
  MapMode previous = mapping_.mode();
  if (display_list_) display_list_->map_mode(mode);
  mapping_.set_mode(mode);
  return previous;
}

Point DeviceContext::set_window_origin(Point p) {
  Point previous = mapping_.window_origin();
  if (display_list_) display_list_->point(RecordType::kWindowOrigin, p);
  mapping_.set_window_origin(p);
  return previous;
}

Point DeviceContext::set_viewport_origin(Point p) {
  Point previous = mapping_.viewport_origin();
  if (display_list_) display_list_->point(RecordType::kViewportOrigin, p);
  mapping_.set_viewport_origin(p);
  return previous;
}

bool DeviceContext::set_window_extent(Extent e, Extent* previous) {
  if (previous != nullptr) *previous = mapping_.window_extent();
  if (display_list_) display_list_->extent(RecordType::kWindowExtent, e);
  // The fixed modes ignore the request and report success.
  return mapping_.set_window_extent(e) || !variable_extents(mapping_.mode());
}

bool DeviceContext::set_viewport_extent(Extent e, Extent* previous) {
  if (previous != nullptr) *previous = mapping_.viewport_extent();
  if (display_list_) display_list_->extent(RecordType::kViewportExtent, e);
  return mapping_.set_viewport_extent(e) || !variable_extents(mapping_.mode());
}

void DeviceContext::to_device(Point* points, int count) const {
  Extent window = mapping_.window_extent(), viewport = mapping_.viewport_extent();
  if (window.cx == viewport.cx && window.cy == viewport.cy) {
    // Equal extents: the mapping moves points only (a line's worth of
    // character starts at a time).
    Point from = mapping_.window_origin(), to = mapping_.viewport_origin();
    for (int i = 0; i < count; ++i) points[i] = {points[i].x - from.x + to.x, points[i].y - from.y + to.y};
    return;
  }
  for (int i = 0; i < count; ++i) points[i] = mapping_.to_device(points[i]);
}

void DeviceContext::to_logical(Point* points, int count) const {
  for (int i = 0; i < count; ++i) points[i] = mapping_.to_logical(points[i]);
}

void DeviceContext::select_into_slot(Object* object, Object** slot) {
  (*slot)->selections_--;
  object->selections_++;
  *slot = object;
}

Object* DeviceContext::select(Object* object) {
  if (object == nullptr) return nullptr;
  Object* previous = nullptr;
  switch (object->kind()) {
    case ObjectKind::kPen:
      if (display_list_) display_list_->pen(*static_cast<Pen*>(object));
      previous = pen_;
      select_into_slot(object, reinterpret_cast<Object**>(&pen_));
      break;
    case ObjectKind::kBrush:
      if (display_list_) display_list_->brush(*static_cast<Brush*>(object));
      previous = brush_;
      select_into_slot(object, reinterpret_cast<Object**>(&brush_));
      break;
    case ObjectKind::kFont:
      if (display_list_) display_list_->font(static_cast<Font*>(object)->description);
      previous = font_;
      select_into_slot(object, reinterpret_cast<Object**>(&font_));
      break;
    case ObjectKind::kBitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      if (kind_ != Kind::kMemory) return nullptr;
      if (bitmap != bitmap_ && bitmap->selections_ > 0) return nullptr;
      previous = bitmap_;
      select_into_slot(object, reinterpret_cast<Object**>(&bitmap_));
      attach(bitmap->surface(), bitmap->width(), bitmap->height());
      break;
    }
    case ObjectKind::kRegion:
      return nullptr;
  }
  return previous;
}

Color DeviceContext::set_text_color(Color c) {
  if (display_list_) display_list_->value(RecordType::kTextColor, c);
  return std::exchange(text_color_, c);
}

Color DeviceContext::set_background_color(Color c) {
  if (display_list_) display_list_->value(RecordType::kBackgroundColor, c);
  return std::exchange(background_color_, c);
}

bool DeviceContext::set_background_opaque(bool o) {
  if (display_list_) display_list_->value(RecordType::kBackgroundMode, o ? 1 : 0);
  return std::exchange(background_opaque_, o);
}

cairo_t* DeviceContext::scaled_cairo(bool drawing) const {
  cairo_t* cr = cairo_create(surface_);
  if (drawing) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (device_scale_ != 1.0) cairo_scale(cr, device_scale_, device_scale_);
  // A printer's device units count from the printable area's corner.
  if (kind_ == Kind::kPrinter) cairo_translate(cr, page_.offset_x, page_.offset_y);
  return cr;
}

cairo_t* DeviceContext::begin() {
  if (text_writer_) leave_text_writer();
  drawn_ = true;
  cairo_t* cr = scaled_cairo(true);
  if (clip_) {
    int n = cairo_region_num_rectangles(clip_->native());
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(clip_->native(), i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    // Without antialiasing cairo snaps a clip to the surface's own units:
    // on a page in points that moves the device pixels' edges by up to a
    // point and cuts what lies along them. The clip keeps its exact edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  return cr;
}

void DeviceContext::end(cairo_t* cr) { cairo_destroy(cr); }

}  // namespace platform::gdi
