#include "platform/gdi/metafile.h"

#include <cairo.h>

#include <algorithm>

namespace platform::gdi {

DeviceContext* create_metafile_context(DeviceContext* reference, int32_t width, int32_t height) {
  if (reference == nullptr || width <= 0 || height <= 0) return nullptr;
  cairo_rectangle_t extents{0, 0, double(width), double(height)};
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return new DeviceContext(DeviceContext::Kind::kMetafile, s, width, height,
                           reference->device_cap(DeviceCap::kPixelsPerInchX),
                           reference->device_cap(DeviceCap::kPixelsPerInchY));
}

Metafile* close_metafile_context(DeviceContext* dc) {
  if (dc == nullptr || !dc->is_metafile()) return nullptr;
  cairo_surface_t* recording = cairo_surface_reference(dc->target());
  auto* mf = new Metafile(recording, dc->width_, dc->height_);
  DeviceContext::destroy(dc);
  return mf;
}

Metafile::~Metafile() { cairo_surface_destroy(recording_); }

bool Metafile::play(DeviceContext* dc, const Rect& dest) const {
  if (dc == nullptr) return false;
  Point p[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  dc->to_device(p, 2);
  int32_t w = p[1].x - p[0].x, h = p[1].y - p[0].y;
  if (w == 0 || h == 0) return true;
  cairo_t* cr = dc->begin();
  cairo_rectangle(cr, std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::abs(w),
                  std::abs(h));
  cairo_clip(cr);
  cairo_translate(cr, p[0].x, p[0].y);
  cairo_scale(cr, double(w) / width_, double(h) / height_);
  cairo_set_source_surface(cr, recording_, 0, 0);
  cairo_paint(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  dc->end(cr);
  return ok;
}

}  // namespace platform::gdi
