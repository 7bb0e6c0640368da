// What a person does on the desktop, turned into what the window layer
// knows: the user actions of dialogs (click_item, type_into_item,
// press_key, ...) on a dialog's controls, and key, character, mouse and
// scroll messages for other windows. Each runs on the thread that owns the
// window (run_on_window_thread), as a person's input reaches that thread's
// queue on the original.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/gtk/window_composer.h"

namespace platform::ui::screen {

// The window at the top of the tree a window belongs to (a control's
// dialog first, then the parents).
WindowHandle top_of(WindowHandle window);

// A button pressed over the target at (x, y) of the top-level's content.
void deliver_click(const HitTarget& target, double x, double y, int button);
// A key pressed in the top-level window: to the thread's focus when it is
// in this window, else to the window; `modifiers` as accelerators.h has
// them (the thread's keyboard state while the key is handled).
void deliver_key(WindowHandle top_level, uint32_t key_code, uint8_t modifiers);
// Text the input method committed (or the clipboard pasted).
void deliver_text(WindowHandle top_level, const std::u16string& text);
// The wheel turned over the window: lines up (negative) or down.
void deliver_wheel(WindowHandle window, int lines);
// The text a copy takes: the focused edit box's text, if any.
std::u16string focused_text(WindowHandle top_level);

}  // namespace platform::ui::screen
