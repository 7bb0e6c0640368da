// The window layer's own records: a window and the registry of classes and
// windows, shared by the layer's sources.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_pixels.h"

namespace platform::ui {

struct Menu;

struct Timer {
  uintptr_t id;
  std::chrono::milliseconds period;
  std::chrono::steady_clock::time_point due;
};

struct Window {
  const WindowClass* window_class;
  std::u16string title;
  uint32_t style;
  uint32_t thread;
  std::vector<intptr_t> words;
  std::vector<uint32_t> system_menu;
  std::vector<Timer> timers;
  bool visible;
  bool minimized;
  Rect rect{};                      // outer rectangle on the screen
  ScrollBar scroll_bar{};
  std::vector<uint32_t> grayed_menu_items;
  bool needs_paint = false;
  TextSurface surface;
  WindowHandle parent = nullptr;    // window_parents.h
  bool enabled = true;              // window_parents.h
  Menu* menu = nullptr;            // menu.h: the window's menu bar
  std::shared_ptr<const WindowPixels> pixels;  // window_pixels.h: a picture in place of the text surface
  const Icon* big_icon = nullptr;   // the window's own icons (kSetIconMessage), the program's
  const Icon* small_icon = nullptr;
};

struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<std::unique_ptr<Window>> windows;
};

Registry& registry();
// Sizes the window's surface to its client area (the registry's mutex held).
void fit_surface(Window* window);
Rect client_of(const Window* window);
// Drops the calling thread's focus and caret when they are in the window.
void forget_focus_and_caret(WindowHandle window);
// Destroys the window's menu bar with it (menu.h).
void destroy_window_menu(WindowHandle window);
// The window when it exists (the registry's mutex held by the caller).
Window* live(WindowHandle window);

}  // namespace platform::ui
