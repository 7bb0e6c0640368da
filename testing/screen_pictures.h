// Screenshots compared with the pixels the window layer holds, and the
// close request a window manager sends, for the tests that run windows on
// a desktop of their own (xvfb_display.h).
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <X11/Xatom.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/xvfb_display.h"

#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_pixels.h"

namespace testing_support {

// The pixels of the PNG at (left, top) that differ from `picture` (alpha
// ignored; with `opaque_only`, the picture's pixels of alpha 0 are not
// compared); -1 when the PNG cannot be read or is too small.
inline long pixels_differing(const std::string& png, const platform::ui::WindowPixels& picture, int left, int top,
                             bool opaque_only = false) {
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
        if (opaque_only && (expected >> 24) == 0) continue;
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

// The icon the X window gives the window manager (_NET_WM_ICON): its first
// picture's width and height and its pixels as 0xAARRGGBB; empty when the
// window has none.
struct DesktopIcon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};
inline DesktopIcon desktop_icon(const std::string& display_name, const std::string& window) {
  DesktopIcon icon;
  if (window.empty()) return icon;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return icon;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, static_cast<Window>(std::stoul(window)), XInternAtom(display, "_NET_WM_ICON", False), 0,
                         1 << 20, False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
      data != nullptr && format == 32 && count >= 2) {
    // Xlib hands 32-bit items over as longs.
    auto* items = reinterpret_cast<const unsigned long*>(data);
    icon.width = static_cast<int>(items[0]);
    icon.height = static_cast<int>(items[1]);
    size_t pixels = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    for (size_t i = 0; i < pixels && i + 2 < count; ++i) icon.pixels.push_back(static_cast<uint32_t>(items[i + 2]));
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return icon;
}

// How many rows of the PNG's box hold ink (a pixel darker than mid-grey in
// each of red, green and blue): the height text drawn there takes; -1 when
// the PNG cannot be read or the box lies outside it.
inline int ink_rows(const std::string& png, const platform::ui::Rect& box) {
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  int rows = -1;
  if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS && box.left >= 0 && box.top >= 0 &&
      cairo_image_surface_get_width(shot) >= box.right && cairo_image_surface_get_height(shot) >= box.bottom) {
    rows = 0;
    const unsigned char* data = cairo_image_surface_get_data(shot);
    int stride = cairo_image_surface_get_stride(shot);
    for (int y = box.top; y < box.bottom; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
      bool inked = false;
      for (int x = box.left; x < box.right && !inked; ++x) {
        uint32_t p = row[x];
        inked = ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
      }
      if (inked) ++rows;
    }
  }
  cairo_surface_destroy(shot);
  return rows;
}

// The heights of the runs of rows with ink in the PNG's box, top to bottom:
// one run for each line of text drawn there.
inline std::vector<int> ink_bands(const std::string& png, const platform::ui::Rect& box) {
  std::vector<int> bands;
  bool in_band = false;
  for (int y = box.top; y < box.bottom; ++y) {
    bool inked = ink_rows(png, {box.left, y, box.right, y + 1}) > 0;
    if (inked && !in_band) bands.push_back(0);
    if (inked) ++bands.back();
    in_band = inked;
  }
  return bands;
}

// The pixels of an icon picture as the desktop should hold them
// (0xAARRGGBB; a key outside the palette transparent).
inline std::vector<uint32_t> expected_icon_pixels(const platform::ui::IconImage& image) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint32_t pixel = 0;
      for (size_t c = 0; c < image.colours; ++c)
        if (image.palette[c].key == image.rows[y][x]) pixel = 0xFF000000u | image.palette[c].rgb;
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

// The opaque pixels of the icon picture that the PNG at (left, top) does not
// show (its transparent ones may show anything); -1 when the PNG cannot be
// read or is too small.
inline long icon_pixels_differing(const std::string& png, const platform::ui::IconImage& image, int left, int top) {
  return pixels_differing(png, {image.width, image.height, expected_icon_pixels(image)}, left, top, true);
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
