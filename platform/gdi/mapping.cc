#include "platform/gdi/mapping.h"

#include <cstdlib>

namespace platform::gdi {

int32_t mul_div(int32_t a, int32_t b, int32_t c) {
  if (b == c) return a;  // equal extents (MM_TEXT): no scaling, exactly
  int64_t num = int64_t(a) * b;
  int64_t den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t half = den / 2;
  int64_t q = num >= 0 ? (num + half) / den : -((-num + half) / den);
  return int32_t(q);
}

namespace {

// Logical units per inch of the fixed modes whose y axis points up.
int32_t units_per_inch(MapMode mode) {
  switch (mode) {
    case MapMode::kLoMetric: return 254;
    case MapMode::kHiMetric: return 2540;
    case MapMode::kLoEnglish: return 100;
    case MapMode::kHiEnglish: return 1000;
    case MapMode::kTwips: return 1440;
    default: return 0;
  }
}

}  // namespace

void Mapping::set_mode(MapMode mode) {
  mode_ = mode;
  if (mode == MapMode::kText) {
    window_extent_ = {1, 1};
    viewport_extent_ = {1, 1};
  } else if (int32_t units = units_per_inch(mode)) {
    window_extent_ = {units, units};
    viewport_extent_ = {dpi_x_, -dpi_y_};
  } else if (mode == MapMode::kIsotropic) {
    make_isotropic();
  }
}

bool Mapping::set_window_extent(Extent e) {
  if (mode_ != MapMode::kIsotropic && mode_ != MapMode::kAnisotropic) return false;
  if (e.cx == 0 || e.cy == 0) return false;
  window_extent_ = e;
  if (mode_ == MapMode::kIsotropic) make_isotropic();
  return true;
}

bool Mapping::set_viewport_extent(Extent e) {
  if (mode_ != MapMode::kIsotropic && mode_ != MapMode::kAnisotropic) return false;
  if (e.cx == 0 || e.cy == 0) return false;
  viewport_extent_ = e;
  if (mode_ == MapMode::kIsotropic) make_isotropic();
  return true;
}

// In the isotropic mode a logical unit has the same physical size on both
// axes: the viewport extent whose scale is larger is reduced to the smaller
// scale, keeping its sign.
void Mapping::make_isotropic() {
  auto scale = [](int32_t v, int32_t w, int32_t dpi) {
    return double(std::abs(v)) / (double(std::abs(w)) * dpi);
  };
  double sx = scale(viewport_extent_.cx, window_extent_.cx, dpi_x_);
  double sy = scale(viewport_extent_.cy, window_extent_.cy, dpi_y_);
  if (sx > sy) {
    int32_t cx = mul_div(std::abs(window_extent_.cx),
                         mul_div(std::abs(viewport_extent_.cy), dpi_x_, dpi_y_),
                         std::abs(window_extent_.cy));
    if (cx == 0) cx = 1;
    viewport_extent_.cx = viewport_extent_.cx < 0 ? -cx : cx;
  } else if (sy > sx) {
    int32_t cy = mul_div(std::abs(window_extent_.cy),
                         mul_div(std::abs(viewport_extent_.cx), dpi_y_, dpi_x_),
                         std::abs(window_extent_.cx));
    if (cy == 0) cy = 1;
    viewport_extent_.cy = viewport_extent_.cy < 0 ? -cy : cy;
  }
}

Point Mapping::to_device(Point p) const {
  return {mul_div(p.x - window_origin_.x, viewport_extent_.cx, window_extent_.cx) +
              viewport_origin_.x,
          mul_div(p.y - window_origin_.y, viewport_extent_.cy, window_extent_.cy) +
              viewport_origin_.y};
}

Point Mapping::to_logical(Point p) const {
  return {mul_div(p.x - viewport_origin_.x, window_extent_.cx, viewport_extent_.cx) +
              window_origin_.x,
          mul_div(p.y - viewport_origin_.y, window_extent_.cy, viewport_extent_.cy) +
              window_origin_.y};
}

int32_t Mapping::width_to_device(int32_t logical) const {
  return mul_div(logical, viewport_extent_.cx, window_extent_.cx);
}

int32_t Mapping::height_to_device(int32_t logical) const {
  return mul_div(logical, viewport_extent_.cy, window_extent_.cy);
}

}  // namespace platform::gdi
