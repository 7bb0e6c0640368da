/*
 * Gives a window a picture by copying the caller's rows into a new shared object and swapping it
 * in under the registry's mutex. A published picture is const, so a reader holding the pointer
 * from window_pixels keeps a whole picture even after it is replaced.
 */
#include "platform/ui/windows/window_pixels.h"

#include <cstring>
#include <mutex>

#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {
namespace {

bool replace_pixels(WindowHandle window, std::shared_ptr<const WindowPixels> picture) {
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return false;
    window->pixels = std::move(picture);
  }
  notify_screen(window);
  return true;
}

}  // namespace

bool set_window_pixels(WindowHandle window, int width, int height, int stride, const uint8_t* rows) {
  // Null rows pass only for a picture without pixels. The stride counts bytes and may exceed the
  // four per pixel.
  if (width < 0 || height < 0 || (rows == nullptr && width * height != 0) || stride < width * 4) return false;
  auto picture = std::make_shared<WindowPixels>();
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    // Padding is left out: with width 3 and stride 16, row 2 is read from byte 32 and its 12 bytes
    // land at pixel 6.
    std::memcpy(picture->pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width),
                rows + static_cast<size_t>(row) * static_cast<size_t>(stride), static_cast<size_t>(width) * 4);
  }
  return replace_pixels(window, std::move(picture));
}

bool clear_window_pixels(WindowHandle window) { return replace_pixels(window, nullptr); }

std::shared_ptr<const WindowPixels> window_pixels(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr ? window->pixels : nullptr;
}

}  // namespace platform::ui
