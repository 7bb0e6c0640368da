// A window's painted pixels: a window that draws more than text (a page of
// the print preview) hands its picture to the layer, and a presenter shows
// exactly these pixels at the window's place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui {

// 32-bit pixels in native byte order, 0xAARRGGBB (alpha ignored), row after
// row without padding.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Copies `height` rows of `width` pixels, `stride` bytes apart, as the
// window's picture; false when the window does not exist.
bool set_window_pixels(WindowHandle window, int width, int height, int stride, const uint8_t* rows);
// Drops the picture: the window shows its text surface again.
bool clear_window_pixels(WindowHandle window);
// The picture, or null; it stays valid for the holder while the window
// takes another.
std::shared_ptr<const WindowPixels> window_pixels(WindowHandle window);

}  // namespace platform::ui
