// The pass's device set-up. With y growing upward at 100 percent the
// overlay is drawn in twips (the figure routines negate y); otherwise an
// anisotropic mapping of 1440 units an inch, scaled and with y downward or
// upward as the handle says.
#include "forms/overlay/paint/pass_setup.h"

#include <cstdlib>

#include "platform/os/processes/os_version.h"

namespace backdrop::paint {
namespace {

constexpr int32_t kUnitsPerInch = 1440;

int32_t percent(uint16_t scale) { return scale == 0 ? 100 : scale; }

// Pixels per inch of a metafile's reference device from its size in pixels
// and in millimetres.
int32_t pixels_per_inch_of_size(gdi::DeviceContext* dc, gdi::DeviceCap pixels, gdi::DeviceCap dpi) {
  // The size is rounded to whole millimetres and turned back into a density, so the result can
  // differ from the device's own: 1000 pixels at 96 an inch give 265 mm, 10.43 inches and 95.
  int32_t res = dc->device_cap(pixels), per_inch = dc->device_cap(dpi);
  if (per_inch <= 0) return kUnitsPerInch;
  int32_t millimetres = static_cast<int32_t>(res * 25.4 / per_inch + 0.5);
  double pixels_per_mm_tenth = millimetres * 10 / 254.0;
  return pixels_per_mm_tenth > 0 ? static_cast<int32_t>(res / pixels_per_mm_tenth) : per_inch;
}

int32_t scaled(int32_t resolution, int32_t scale) {
  // Adding 50 rounds to the nearest: 75 at 50 percent is 38.
  return scale == 100 ? resolution : (resolution * scale + 50) / 100;
}

}  // namespace

int32_t platform_family() {
  auto version = platform::os::os_version();
  // An unavailable version counts as not NT.
  return version && version->nt_family ? 1 : 2;
}

uint8_t colour_mode_of(const OverlayPluginHandle& handle, const OverlayGdiContext& c) {
  if (c.optionFlags & kOptionForceColour) return 1;
  if (handle.colourMode == 1 || handle.colourMode == 2) return handle.colourMode;
  return c.dc->device_cap(gdi::DeviceCap::kNumColors) > 2 ? 1 : 2;
}

void set_up_mapping(const OverlayPluginHandle& handle, OverlayGdiContext& c) {
  gdi::DeviceContext* dc = c.dc;
  int32_t sx = percent(handle.scaleX), sy = percent(handle.scaleY);
  bool metafile = (c.optionFlags & kOptionMetafile) != 0;
  // Twips fixes both the scale and an upward y, so it serves when neither has to change.
  if (c.yDown == 0 && sx == 100 && sy == 100 && !metafile) {
    dc->set_map_mode(gdi::MapMode::kTwips);
  } else if (handle.mapping[0] == 1) {
    int32_t rx = dc->device_cap(gdi::DeviceCap::kPixelsPerInchX), ry = dc->device_cap(gdi::DeviceCap::kPixelsPerInchY);
    if (handle.mapping[1] == 1) {
      dc->set_map_mode(gdi::MapMode::kTwips);
      // Measures an inch in device pixels under twips; subtracting the mapped origin removes any
      // viewport offset, and abs removes the sign of the upward y.
      gdi::Point inch{kUnitsPerInch, kUnitsPerInch};
      dc->to_device(&inch, 1);
      gdi::Point origin{0, 0};
      dc->to_device(&origin, 1);
      rx = std::abs(inch.x - origin.x);
      ry = std::abs(inch.y - origin.y);
    }
    int32_t vx = scaled(rx, sx), vy = scaled(ry, sy);
    dc->set_map_mode(gdi::MapMode::kAnisotropic);
    dc->set_window_extent({kUnitsPerInch, kUnitsPerInch});
    // 1440 units span vx pixels: 96 an inch at 50 percent gives 48. A negative extent turns y
    // upward.
    dc->set_viewport_extent({vx, c.yDown == 1 ? vy : -vy});
  } else {
    dc->set_map_mode(gdi::MapMode::kAnisotropic);
    int32_t rx = dc->device_cap(gdi::DeviceCap::kPixelsPerInchX), ry = dc->device_cap(gdi::DeviceCap::kPixelsPerInchY);
    if (metafile) {
      rx = pixels_per_inch_of_size(dc, gdi::DeviceCap::kWidthPixels, gdi::DeviceCap::kPixelsPerInchX);
      ry = pixels_per_inch_of_size(dc, gdi::DeviceCap::kHeightPixels, gdi::DeviceCap::kPixelsPerInchY);
    }
    // A resolution of 0 would divide by zero below.
    if (rx <= 0) rx = kUnitsPerInch;
    if (ry <= 0) ry = kUnitsPerInch;
    // 144000 is 1440 times 100, which cancels the percent in the viewport: at 96 an inch, 1500
    // units map to 100 pixels, so 1440 units cover 96.
    dc->set_window_extent({144000 / rx, 144000 / ry});
    dc->set_viewport_extent({sx, c.yDown == 1 ? sy : -sy});
  }
  dc->set_viewport_origin({handle.originX, handle.originY});
  dc->set_background_opaque(false);
}

}  // namespace backdrop::paint
