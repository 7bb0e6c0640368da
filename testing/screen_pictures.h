// Screenshots compared with the pixels the window layer holds, and the
// close request a window manager sends, for the tests that run windows on
// a desktop of their own (xvfb_display.h).
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>
#include <string>

#include "testing/xvfb_display.h"

#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_pixels.h"

namespace testing_support {

// The pixels of the PNG at (left, top) that differ from `picture` (alpha
// ignored); -1 when the PNG cannot be read or is too small.
inline long pixels_differing(const std::string& png, const platform::ui::WindowPixels& picture, int left, int top) {
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  long differing = -1;
  if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(shot) >= left + picture.width &&
      cairo_image_surface_get_height(shot) >= top + picture.height) {
    differing = 0;
    const unsigned char* data = cairo_image_surface_get_data(shot);
    int stride = cairo_image_surface_get_stride(shot);
    for (int y = 0; y < picture.height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y + top) * static_cast<size_t>(stride));
      for (int x = 0; x < picture.width; ++x) {
        uint32_t expected = picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
        if ((row[x + left] & 0xFFFFFF) != (expected & 0xFFFFFF)) ++differing;
      }
    }
  }
  cairo_surface_destroy(shot);
  return differing;
}

// What a window manager sends when the person clicks a window's close box:
// WM_PROTOCOLS with WM_DELETE_WINDOW.
inline bool send_close_request(const std::string& display_name, const std::string& window) {
  if (window.empty()) return false;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(std::stoul(window));
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

// Clicks the middle of what the presenter drew of `window` (a control, a
// child or a top-level window) in the X window `x_window`; false when it is
// not shown. A window just mapped may not be drawn yet: its place is waited
// for.
inline bool click_on(const XvfbDisplay& display, const std::string& x_window, platform::ui::WindowHandle window) {
  platform::ui::ScreenPresenter* presenter = platform::ui::screen_presenter();
  std::optional<platform::ui::Rect> place;
  if (presenter == nullptr || !XvfbDisplay::wait_until([&] { return (place = presenter->shown_place(window)).has_value(); }))
    return false;
  display.click(x_window, (place->left + place->right) / 2, (place->top + place->bottom) / 2);
  return true;
}

}  // namespace testing_support
