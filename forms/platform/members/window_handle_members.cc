// Windows and messages on the platform's windows: creating, showing and
// destroying windows, their rectangles, and the thread's message queue.
#include <cstring>
#include <string>

#include "forms/platform/ansi_text.h"
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/members/window_of.h"
#include "platform/ui/windows/window.h"

using namespace printplatform;
using platform::ui::WindowHandle;

namespace {

constexpr uint32_t kPeekRemove = 1;

// Size, place, parent and menu are the presenter's business; the window
// takes its class, title and style.
void* create(const char* class_name, const char* title, uint32_t style, const void* instance) {
  WindowHandle window = platform::ui::create_window(from_ansi(class_name), from_ansi(title), style, instance);
  if (window == nullptr) set_call_error(kErrorClassDoesNotExist);
  return window;
}

}  // namespace

PRINTPLATFORM_API void* ExApi_CreateWindowEx(uint32_t, const char* class_name, const char* title, uint32_t style,
                                             int32_t, int32_t, int32_t, int32_t, void*, void*, const void* instance,
                                             void*, uint32_t* error) {
  return wrapped_call(always("ExApi_CreateWindowEx", FailureTest::kZero), error,
                      [&] { return create(class_name, title, style, instance); });
}

// CreateWindowEx with extended style 0.
PRINTPLATFORM_API void* ExApi_CreateWindow(const char* class_name, const char* title, uint32_t style, int32_t,
                                           int32_t, int32_t, int32_t, void*, void*, const void* instance, void*,
                                           uint32_t* error) {
  // Its own attempts create the window directly: calling the retrying
  // ExApi_CreateWindowEx in each would make 61 of its attempts inside each
  // of these, holding the lock through its waits.
  return wrapped_call(always("ExApi_CreateWindow", FailureTest::kZero), error,
                      [&] { return create(class_name, title, style, instance); });
}

PRINTPLATFORM_API int32_t ExApi_DestroyWindow(void* window, uint32_t* error) {
  return wrapped_call(always("ExApi_DestroyWindow", FailureTest::kNotTrue), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    return handle != nullptr && platform::ui::destroy_window(handle) ? 1 : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_IsWindow(void* window, uint32_t* error) {
  return wrapped_call(always("ExApi_IsWindow", FailureTest::kNotTrue), error, [&]() -> int32_t {
    return platform::ui::is_window(static_cast<WindowHandle>(window)) ? 1 : 0;
  });
}

// Whether the window was visible before.
PRINTPLATFORM_API int32_t ExApi_ShowWindow(void* window, int32_t command, uint32_t* error) {
  return wrapped_call(always("ExApi_ShowWindow"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    if (handle == nullptr) return 0;
    const bool was_visible = platform::ui::is_visible(handle);
    platform::ui::show_window(handle, command);
    return was_visible ? 1 : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_GetWindowRect(void* window, platform::ui::Rect* rect, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_GetWindowRect"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(window);
    if (handle == nullptr) return 0;
    *rect = platform::ui::window_rect(handle);
    return 1;
  });
}

// The thread's next message; with PM_REMOVE it leaves the queue. The
// window and range filters are not applied: the queue serves one thread.
PRINTPLATFORM_API int32_t ExApi_PeekMessage(platform::ui::Message* message, void*, uint32_t, uint32_t,
                                            uint32_t remove, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_PeekMessage"), error, [&]() -> int32_t {
    auto next = (remove & kPeekRemove) ? platform::ui::peek_message() : platform::ui::look_at_next_message();
    if (!next) return 0;
    *message = *next;
    return 1;
  });
}

PRINTPLATFORM_API intptr_t ExApi_DispatchMessage(const platform::ui::Message* message, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_DispatchMessage"), error,
                      [&] { return platform::ui::dispatch_message(*message); });
}

// Keys arrive as characters already: nothing to translate.
PRINTPLATFORM_API int32_t ExApi_TranslateMessage(const platform::ui::Message*, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_TranslateMessage"), error, [] { return 0; });
}
