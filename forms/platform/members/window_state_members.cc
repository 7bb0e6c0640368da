// Window members on the platform's windows: the desktop, places and sizes,
// the enabled state, the active window and titles. Locked always, except
// the desktop and places (unlocked).
#include "forms/platform/ansi_text.h"
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/window_of.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window_parents.h"

using namespace printplatform;
using platform::ui::WindowHandle;

namespace {

constexpr uint32_t kKeepSize = 0x0001;  // SWP_NOSIZE
constexpr uint32_t kKeepPlace = 0x0002; // SWP_NOMOVE

// The calling thread's active window: the platform's windows have no
// activation of their own, so the member keeps what it was told.
thread_local WindowHandle active_window = nullptr;

}  // namespace

PRINTPLATFORM_API void* ExApi_GetDesktopWindow(uint32_t* error) {
  return wrapped_call(unlocked("ExApi_GetDesktopWindow"), error, [] { return platform::ui::desktop_window(); });
}

// The window's place and outer size (the order among windows is the
// presenter's).
PRINTPLATFORM_API int32_t ExApi_SetWindowPos(void* window, void*, int32_t x, int32_t y, int32_t width,
                                             int32_t height, uint32_t flags, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_SetWindowPos"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    if (handle == nullptr) return 0;
    platform::ui::Rect rect = platform::ui::window_rect(handle);
    if ((flags & kKeepPlace) == 0) {
      const int keep_width = rect.right - rect.left;
      const int keep_height = rect.bottom - rect.top;
      rect = {x, y, x + keep_width, y + keep_height};
    }
    if ((flags & kKeepSize) == 0) {
      rect.right = rect.left + width;
      rect.bottom = rect.top + height;
    }
    return platform::ui::set_window_rect(handle, rect) ? 1 : 0;
  });
}

// The window active before.
PRINTPLATFORM_API void* ExApi_SetActiveWindow(void* window, uint32_t* error) {
  return wrapped_call(always("ExApi_SetActiveWindow"), error, [&]() -> void* {
    WindowHandle handle = window_of(window);
    if (handle == nullptr) return nullptr;
    WindowHandle before = platform::ui::is_window(active_window) ? active_window : nullptr;
    active_window = handle;
    return before;
  });
}

// Non-zero when the window was disabled before.
PRINTPLATFORM_API int32_t ExApi_EnableWindow(void* window, int32_t enable, uint32_t* error) {
  return wrapped_call(always("ExApi_EnableWindow"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    return handle != nullptr && platform::ui::enable_window(handle, enable != 0) ? 1 : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_IsWindowEnabled(void* window, uint32_t* error) {
  return wrapped_call(always("ExApi_IsWindowEnabled"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    return handle != nullptr && platform::ui::window_enabled(handle) ? 1 : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_SetWindowText(void* window, const char* text, uint32_t* error) {
  return wrapped_call(always("ExApi_SetWindowText", FailureTest::kNotTrue), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    return handle != nullptr && platform::ui::set_window_title(handle, from_ansi(text)) ? 1 : 0;
  });
}
