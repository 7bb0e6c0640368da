// The window a window member was handed: one that does not exist gives
// error 1400.
#pragma once

#include "forms/platform/call_error.h"
#include "forms/platform/error_numbers.h"
#include "platform/ui/windows/window.h"

namespace printplatform {

inline platform::ui::WindowHandle window_of(void* window) {
  auto* handle = static_cast<platform::ui::WindowHandle>(window);
  if (!platform::ui::is_window(handle)) {
    set_call_error(kErrorInvalidWindowHandle);
    return nullptr;
  }
  return handle;
}

}  // namespace printplatform
