// Enhanced metafiles: a device context that records drawing instead of
// painting it, and the recording, which can be played back into any device
// context, scaled to a rectangle.
#pragma once

#include "platform/gdi/device_context.h"

namespace platform::gdi {

class Metafile {
 public:
  ~Metafile();
  Metafile(const Metafile&) = delete;
  Metafile& operator=(const Metafile&) = delete;
  // The recorded frame in device pixels of the reference device.
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // Draws the recording so that its frame fills `dest` (logical units of
  // `dc`), clipped by dc's clipping region.
  bool play(DeviceContext* dc, const Rect& dest) const;

 private:
  friend Metafile* close_metafile_context(DeviceContext*);
  Metafile(cairo_surface_t* recording, int32_t width, int32_t height)
      : recording_(recording), width_(width), height_(height) {}
  cairo_surface_t* recording_;
  int32_t width_;
  int32_t height_;
};

// A recording device context with the resolution of `reference` and a frame
// of width x height device pixels. Null when the sizes are not positive.
DeviceContext* create_metafile_context(DeviceContext* reference, int32_t width, int32_t height);
// Ends the recording: the context is destroyed and the recording returned.
Metafile* close_metafile_context(DeviceContext* dc);

}  // namespace platform::gdi
