/*
 * Links windows to parents, switches their enabled state and makes the desktop window on first
 * request. The links are plain handles in the window records, read and written under the
 * registry's mutex; the setters release it before they call notify_screen. Destroying a parent
 * does not clear its children's links, so window_parent checks them when asked.
 */
#include "platform/ui/windows/window_parents.h"

#include <mutex>

#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {

bool set_window_parent(WindowHandle window, WindowHandle parent) {
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr || (parent != nullptr && live(parent) == nullptr)) return false;
    window->parent = parent;
  }
  notify_screen(window);
  return true;
}

WindowHandle window_parent(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return nullptr;
  // A parent destroyed since leaves the window top-level.
  return live(window->parent);
}

bool enable_window(WindowHandle window, bool enable) {
  bool was_disabled;
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return false;
    was_disabled = !window->enabled;
    window->enabled = enable;
  }
  notify_screen(window);
  return was_disabled;
}

std::vector<WindowHandle> child_windows(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  std::vector<WindowHandle> children;
  // A null handle ends here too, so it gives an empty list, not the top-level windows.
  if (live(window) == nullptr) return children;
  for (const auto& known : registry().windows) {
    if (known->parent == window) children.push_back(known.get());
  }
  return children;
}

bool window_enabled(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr && window->enabled;
}

namespace {

intptr_t desktop_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return default_window_procedure(window, message, first, second);
}

}  // namespace

WindowHandle desktop_window() {
  static const WindowHandle desktop = [] {
    // Its address serves as the instance, a value no other object shares, so the registration
    // cannot clash with a class of the same name.
    static const char anchor = 0;
    WindowClass desktop_class{u"#32769", desktop_procedure, 0, 0, &anchor, {}};
    register_class(desktop_class);
    return create_window(u"#32769", u"", kStyleVisible, &anchor);
  }();
  return desktop;
}

}  // namespace platform::ui
