// Two image pages drawn with the same calls: `direct` as it is, `general`
// under a clipping region of two rectangles that together hold the whole
// page (one reaching past its right edge, so that they stay two), which
// makes every call take the general drawing path. The general page is the
// reference for the direct pixel writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

struct PageDcDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using PageDc = std::unique_ptr<DeviceContext, PageDcDeleter>;

struct GeneralPathPages {
  PageDc direct, general;
  GeneralPathPages(int32_t w, int32_t h) : direct(DeviceContext::create_image(w, h)), general(DeviceContext::create_image(w, h)) {
    Region clip(Rect{0, 0, w, h / 2});
    clip.combine(Region(Rect{0, h / 2, w + 1, h}), RegionOp::kOr);
    EXPECT_EQ(clip.rectangles().size(), 2u);
    general->select_clip_region(&clip);
  }
  template <typename Draw>
  void draw(Draw d) {
    d(direct.get());
    d(general.get());
  }
  // The first pixel that differs, or "".
  std::string difference() const {
    int32_t w, h, stride, w2, h2, stride2;
    const uint8_t* a = direct->image_rows(&w, &h, &stride);
    const uint8_t* b = general->image_rows(&w2, &h2, &stride2);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (std::memcmp(a + y * stride + 4 * x, b + y * stride2 + 4 * x, 4) != 0)
          return "at " + std::to_string(x) + "," + std::to_string(y);
    return "";
  }
};

}  // namespace platform::gdi
