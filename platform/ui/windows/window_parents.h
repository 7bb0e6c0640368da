// Parents and the enabled state of windows, and the desktop window. A child
// window names its parent; the top-level ancestor of a window is the last
// window reached by following parents. A disabled window takes no input from
// the user; callers disable an owner's top-level window while they work modally.
#pragma once

#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui {

// False when either window does not exist (a null parent makes the window
// top-level).
bool set_window_parent(WindowHandle window, WindowHandle parent);
// Null for a top-level window or a window that does not exist.
WindowHandle window_parent(WindowHandle window);

// Returns whether the window was disabled before the call; false for a
// window that does not exist.
bool enable_window(WindowHandle window, bool enable);
bool window_enabled(WindowHandle window);
// The windows whose parent is the window, in the order they were made.
std::vector<WindowHandle> child_windows(WindowHandle window);

// The desktop: the window every top-level window lies on. It exists once per
// process and is never destroyed.
WindowHandle desktop_window();

}  // namespace platform::ui
