// Logical-to-device coordinate mapping of a device context: the mapping mode
// with its window and viewport origins and extents. Conversions round to the
// nearest device unit (halves away from zero), so a point converted to device
// units and back lands on the nearest logical value that names that pixel.
#pragma once

#include "platform/gdi/types.h"

namespace platform::gdi {

class Mapping {
 public:
  Mapping(int32_t dpi_x, int32_t dpi_y) : dpi_x_(dpi_x), dpi_y_(dpi_y) {}

  MapMode mode() const { return mode_; }
  // Sets the mode. The fixed modes set their own extents (derived from the
  // device resolution); the isotropic mode keeps the extents in force and
  // makes them equal in scale; the anisotropic mode keeps them as they are.
  void set_mode(MapMode mode);

  Point window_origin() const { return window_origin_; }
  Point viewport_origin() const { return viewport_origin_; }
  Extent window_extent() const { return window_extent_; }
  Extent viewport_extent() const { return viewport_extent_; }

  void set_window_origin(Point p) { window_origin_ = p; }
  void set_viewport_origin(Point p) { viewport_origin_ = p; }
  // Extents only change in the isotropic and anisotropic modes (false in the
  // others, or for a zero extent).
  bool set_window_extent(Extent e);
  bool set_viewport_extent(Extent e);

  Point to_device(Point logical) const;
  Point to_logical(Point device) const;
  // Lengths along one axis, without origins.
  int32_t width_to_device(int32_t logical) const;
  int32_t height_to_device(int32_t logical) const;

 private:
  void make_isotropic();

  int32_t dpi_x_;
  int32_t dpi_y_;
  MapMode mode_ = MapMode::kText;
  Point window_origin_{};
  Point viewport_origin_{};
  Extent window_extent_{1, 1};
  Extent viewport_extent_{1, 1};
};

// a * b / c rounded to nearest, halves away from zero; c must not be 0.
int32_t mul_div(int32_t a, int32_t b, int32_t c);

}  // namespace platform::gdi
