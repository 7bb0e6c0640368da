// Device contexts of windows: an image of the window's client area (of a
// 1024 x 768 screen for the desktop) that the caller draws on and releases.
// The image starts as the window's picture, so what is drawn adds to what
// the window shows; released, it becomes the window's picture. Locked
// always.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "platform/gdi/device_context.h"
#include "platform/ui/windows/window_pixels.h"

using namespace printplatform;
using platform::gdi::DeviceContext;

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

// The contexts handed out, with the window of each (null: the desktop).
struct WindowContexts {
  std::mutex lock;
  std::map<DeviceContext*, void*> windows;
};

WindowContexts& window_contexts() {
  static auto* contexts = new WindowContexts;  // outlives the static objects of other libraries
  return *contexts;
}

}  // namespace

PRINTPLATFORM_API void* ExApi_GetDC(void* window, uint32_t* error) {
  return wrapped_call(always("ExApi_GetDC", FailureTest::kZero), error, [&]() -> DeviceContext* {
    int32_t width = kScreenWidth;
    int32_t height = kScreenHeight;
    std::shared_ptr<const platform::ui::WindowPixels> picture;
    if (window != nullptr) {
      auto* handle = static_cast<platform::ui::WindowHandle>(window);
      if (!platform::ui::is_window(handle)) {
        set_call_error(kErrorInvalidWindowHandle);
        return nullptr;
      }
      const platform::ui::Rect client = platform::ui::client_rect(handle);
      width = std::max(1, client.right - client.left);
      height = std::max(1, client.bottom - client.top);
      picture = platform::ui::window_pixels(handle);
    }
    DeviceContext* dc = DeviceContext::create_image(width, height);
    if (dc == nullptr) {
      set_call_error(kNotEnoughMemory);
      return nullptr;
    }
    if (picture != nullptr) {
      dc->put_image_rows(picture->width, picture->height, picture->width * 4,
                         reinterpret_cast<const uint8_t*>(picture->pixels.data()));
    }
    std::lock_guard<std::mutex> guard(window_contexts().lock);
    window_contexts().windows[dc] = window;
    return dc;
  });
}

// 1 when the context was the window's; 0 (nothing released) otherwise.
PRINTPLATFORM_API int32_t ExApi_ReleaseDC(void* window, void* dc, uint32_t* error) {
  return wrapped_call(always("ExApi_ReleaseDC"), error, [&]() -> int32_t {
    auto* context = static_cast<DeviceContext*>(dc);
    {
      std::lock_guard<std::mutex> guard(window_contexts().lock);
      auto found = window_contexts().windows.find(context);
      if (found == window_contexts().windows.end() || found->second != window) return 0;
      window_contexts().windows.erase(found);
    }
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    const uint8_t* rows = context->image_rows(&width, &height, &stride);
    if (window != nullptr && rows != nullptr) {
      platform::ui::set_window_pixels(static_cast<platform::ui::WindowHandle>(window), width, height, stride, rows);
    }
    DeviceContext::destroy(context);
    return 1;
  });
}
