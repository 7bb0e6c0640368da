// Paints a top-level window of the window layer, with its children and a
// dialog's controls, as a person sees it: the window's own picture
// (window_pixels.h) pixel for pixel where it has one, else its text cells;
// the scroll bar and the caret; and it remembers what lies where, so that a
// click finds the control or window under it.
#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "platform/ui/gtk/control_layout.h"
#include "platform/ui/windows/window.h"

namespace platform::ui::screen {

// What a click at a place reaches.
struct HitTarget {
  enum class Kind { kWindow, kControl, kScrollBar, kPushButton };
  Kind kind = Kind::kWindow;
  Box box;                          // in the top-level's content
  WindowHandle window = nullptr;    // the window (or the scroll bar's window)
  WindowHandle dialog = nullptr;    // a control's dialog
  std::optional<PlacedControl> control;
};

struct Composition {
  std::vector<HitTarget> targets;   // later ones lie above earlier ones
  const HitTarget* at(double x, double y) const;
};

// The content (client area and scroll bar) the window asks for: its place's
// size less caption and frame, or a dialog's laid-out controls.
struct ContentSize {
  int width;
  int height;
};
ContentSize content_size(WindowHandle window);

// Paints the window into `cr` (its origin the content's corner).
Composition compose_window(cairo_t* cr, WindowHandle window, int width, int height);

// The width of the vertical scroll bar the layer's windows have.
int scroll_bar_width();

// The height of a tool bar (a dialog without a place inside a window)
// across `width` pixels of its window: its rows of controls.
int tool_bar_height(WindowHandle dialog, int width);

}  // namespace platform::ui::screen
