// Device contexts for the drawing primitives' tests and readers of the
// pixels they leave: 600 dpi images in overlay units (1440 a inch, y down or
// y up), or one unit a pixel, and ink runs along a row or a column.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "forms/overlay/overlay.h"
#include "platform/gdi/device_context.h"

namespace draw_fixture {

namespace gdi = platform::gdi;

enum class Units { kPixels, kOverlay, kTwips };

struct Dc {
  Dc(Units units, int32_t width = 1200, int32_t height = 1200) {
    dc = gdi::DeviceContext::create_image(width, height, 600, 600);
    if (units == Units::kOverlay) {
      dc->set_map_mode(gdi::MapMode::kAnisotropic);
      dc->set_window_extent({1440, 1440});
      dc->set_viewport_extent({600, 600});
    } else if (units == Units::kTwips) {
      dc->set_map_mode(gdi::MapMode::kTwips);
      // The page's top left corner at logical (0, 0), y growing upward.
      dc->set_viewport_origin({0, 0});
    } else {
      dc->set_map_mode(gdi::MapMode::kAnisotropic);
    }
  }
  ~Dc() { gdi::DeviceContext::destroy(dc); }
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;
  operator void*() const { return dc; }
  gdi::DeviceContext* operator->() const { return dc; }
  gdi::Point device(int32_t x, int32_t y) const {
    gdi::Point p{x, y};
    dc->to_device(&p, 1);
    return p;
  }
  bool ink(int32_t x, int32_t y) const { return dc->pixel({x, y}) != gdi::kWhite; }
  // Runs of non-white pixels along device row y (or column x): start, length.
  std::vector<std::pair<int32_t, int32_t>> row_runs(int32_t y) const { return runs(y, true); }
  std::vector<std::pair<int32_t, int32_t>> column_runs(int32_t x) const { return runs(x, false); }
  // Every pixel, rows top down.
  std::vector<uint32_t> pixels() const {
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* rows = dc->image_rows(&w, &h, &stride);
    std::vector<uint32_t> out(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * w], rows + size_t(y) * stride, size_t(w) * 4);
    return out;
  }
  int64_t ink_count() const {
    int64_t n = 0;
    for (int32_t y = 0; y < dc->device_cap(gdi::DeviceCap::kHeightPixels); ++y)
      for (int32_t x = 0; x < dc->device_cap(gdi::DeviceCap::kWidthPixels); ++x) n += ink(x, y);
    return n;
  }
  gdi::DeviceContext* dc;

 private:
  std::vector<std::pair<int32_t, int32_t>> runs(int32_t at, bool row) const {
    int32_t n = dc->device_cap(row ? gdi::DeviceCap::kWidthPixels : gdi::DeviceCap::kHeightPixels);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < n; ++i) {
      bool on = row ? ink(i, at) : ink(at, i);
      if (!on) continue;
      if (!out.empty() && out.back().first + out.back().second == i) {
        out.back().second++;
      } else {
        out.push_back({i, 1});
      }
    }
    return out;
  }
};

inline OverlayLineAttr line_of(int32_t kind, int32_t width, int32_t end = kEndFlat) {
  OverlayLineAttr line{};
  line.kind = kind;
  line.width = width;
  line.endStyle = end;
  line.colour = gdi::kBlack;
  line.unitsPerInch = 1440;
  return line;
}

}  // namespace draw_fixture
