#include "platform/ui/dialogs/push_button.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window_parents.h"

namespace platform::ui {
namespace {

constexpr char16_t kButtonClass[] = u"PushButton";
constexpr int kIdWord = 0;
const char kLayerInstance = 0;

void register_button_class() {
  static std::once_flag once;
  std::call_once(once, [] {
    register_class(WindowClass{kButtonClass, &default_window_procedure, 0, sizeof(intptr_t), &kLayerInstance, {}});
  });
}

bool takes_clicks(WindowHandle window) {
  for (WindowHandle at = window; at != nullptr; at = window_parent(at)) {
    if (!window_enabled(at) || !is_visible(at)) return false;
  }
  return true;
}

}  // namespace

WindowHandle create_push_button(WindowHandle parent, uint32_t id, std::u16string_view caption, const Rect& place) {
  if (!is_window(parent)) return nullptr;
  register_button_class();
  WindowHandle button = create_window(kButtonClass, caption, kStyleVisible, &kLayerInstance);
  if (button == nullptr) return nullptr;
  set_window_word(button, kIdWord, static_cast<intptr_t>(id));
  set_window_parent(button, parent);
  set_window_rect(button, place);
  return button;
}

uint32_t push_button_id(WindowHandle button) { return static_cast<uint32_t>(window_word(button, kIdWord)); }

bool click_push_button(WindowHandle button) {
  if (!is_window(button) || !takes_clicks(button)) return false;
  WindowHandle parent = window_parent(button);
  send_message(parent, kCommandMessage, push_button_id(button) | uintptr_t{kButtonClicked} << 16,
               reinterpret_cast<intptr_t>(button));
  return true;
}

bool is_push_button(WindowHandle window) {
  auto buttons = windows_of_class(kButtonClass);
  return std::find(buttons.begin(), buttons.end(), window) != buttons.end();
}

WindowHandle find_push_button(WindowHandle parent, uint32_t id) {
  for (WindowHandle button : windows_of_class(kButtonClass)) {
    if (window_parent(button) == parent && push_button_id(button) == id) return button;
  }
  return nullptr;
}

}  // namespace platform::ui
