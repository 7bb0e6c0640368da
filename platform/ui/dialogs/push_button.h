// Push buttons as child windows of an ordinary window (a dialog's buttons
// are its controls, dialog.h): a caption, an id, a place in the parent's
// client area. A click tells the parent with the command message, as a
// dialog's button tells its dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/windows/window.h"

namespace platform::ui {

// Null when the parent does not exist.
WindowHandle create_push_button(WindowHandle parent, uint32_t id, std::u16string_view caption, const Rect& place);
uint32_t push_button_id(WindowHandle button);
bool is_push_button(WindowHandle window);
// The parent gets the command message (id, clicked notification, the
// button); false when the button, its parent or their top-level window is
// disabled or hidden.
bool click_push_button(WindowHandle button);
// The parent's push button of that id, or null.
WindowHandle find_push_button(WindowHandle parent, uint32_t id);

}  // namespace platform::ui
