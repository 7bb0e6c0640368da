/*
 * Carries clicks, keys, text and wheel steps from the desktop to the thread that owns the window
 * they are meant for. Actions on dialog controls and push buttons run there as closures, while
 * clicks on plain windows and scroll bars, and wheel steps, are posted as messages. Keys and text
 * first find their target from that thread's focus; a dialog control gets them as user actions,
 * other targets as posted messages. focused_text goes the other way and reports what the focused
 * edit control holds.
 */
#include "platform/ui/gtk/user_input.h"

#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/push_button.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/windows/window_parents.h"

namespace platform::ui::screen {
namespace {

// These values are also the character codes of carriage return and escape, so post_key can send a
// key code unchanged as the character.
constexpr uint32_t kKeyEnter = 0x0D;
constexpr uint32_t kKeyEscape = 0x1B;

// Where the keys of the top-level go: the thread's focus when it lies in
// this window, else the window itself. Called on the owning thread.
WindowHandle key_target(WindowHandle top_level) {
  WindowHandle focused = focus();
  // Focus in another top-level window of the same thread does not count, so the key stays with the
  // window the desktop named.
  return focused != nullptr && top_of(focused) == top_level ? focused : top_level;
}

bool edits_text(ControlKind kind) { return kind == ControlKind::kEdit || kind == ControlKind::kComboBox; }

std::optional<ControlView> control_view(WindowHandle control) {
  for (ControlView& view : dialog_controls(dialog_of_control(control))) {
    if (view.window == control) return std::move(view);
  }
  return std::nullopt;
}

// A key in a dialog's control, as the dialog layer's user actions play it.
void key_in_control(WindowHandle dialog, const ControlView& control, uint32_t key_code) {
  // type_into_item takes the whole new text, so Backspace on "Tanaka" types "Tanak". Enter clicks
  // only a focused button and Escape needs a Cancel item; otherwise they go to press_key like
  // other keys.
  if (key_code == kKeyBackspace && edits_text(control.kind)) {
    std::u16string text = item_text(dialog, control.id);
    if (!text.empty()) text.pop_back();
    type_into_item(dialog, control.id, text);
  } else if (key_code == kKeyEnter && control.kind == ControlKind::kButton) {
    click_item(dialog, control.id);
  } else if (key_code == kKeyEscape && dialog_item(dialog, kCancelCommand) != nullptr) {
    click_item(dialog, kCancelCommand);
  } else {
    press_key(dialog, control.id, key_code);
  }
}

// The modifiers travel with the message, so a later key cannot change them before the thread takes
// this one. Return posts key-down 0x0D and then character 0x0D; with Alt or Ctrl held no character
// follows. Printable characters come through deliver_text instead.
void post_key(WindowHandle target, uint32_t key_code, uint8_t modifiers) {
  bool alt = (modifiers & kModifierAlt) != 0;
  post_key_message(target, alt ? kSystemKeyDownMessage : kKeyDownMessage, key_code, modifiers);
  if (key_code == kKeyBackspace || key_code == kKeyTab || key_code == kKeyEnter || key_code == kKeyEscape) {
    if (!alt && (modifiers & kModifierControl) == 0) post_message(target, kCharMessage, key_code, 0);
  }
}

}  // namespace

// A control first leads to its dialog, then the parents are climbed to the last one; a window with
// neither is its own top.
WindowHandle top_of(WindowHandle window) {
  if (WindowHandle dialog = dialog_of_control(window)) window = dialog;
  for (WindowHandle parent = window_parent(window); parent != nullptr; parent = window_parent(window)) window = parent;
  return window;
}

void deliver_click(const HitTarget& target, double x, double y, int button) {
  switch (target.kind) {
    case HitTarget::Kind::kControl: {
      WindowHandle dialog = target.dialog;
      // Copied, because the closure must not depend on the caller's target still existing. The
      // mouse button's number is not consulted for controls.
      PlacedControl placed = *target.control;
      run_on_window_thread(dialog, [dialog, placed, x, y] {
        const ControlView& c = placed.control;
        switch (c.kind) {
          case ControlKind::kButton:
          case ControlKind::kCheckBox:
          case ControlKind::kRadioButton: click_item(dialog, c.id); break;
          case ControlKind::kListBox:
            // A negative line means the click hit no line, and the selection stays as it was; tabs
            // work the same way along x.
            if (intptr_t line = list_line_at(placed, y); line >= 0) select_list_item(dialog, c.id, line);
            break;
          case ControlKind::kTab:
            if (intptr_t tab = tab_at(placed, x); tab >= 0) select_tab(dialog, c.id, tab);
            break;
          default: focus_item(dialog, c.id); break;
        }
      });
      return;
    }
    case HitTarget::Kind::kPushButton: {
      WindowHandle button = target.window;
      run_on_window_thread(button, [button] { click_push_button(button); });
      return;
    }
    case HitTarget::Kind::kScrollBar: {
      WindowHandle window = target.window;
      const Box& bar = target.box;
      // The bar's width serves as the height of its end arrows. With top 0, width 16 and height
      // 200, y below 16 is a line up, from 184 a line down, below 100 a page up, and the rest a
      // page down.
      uint16_t request = y < bar.top + bar.width                ? kScrollLineUp
                         : y >= bar.top + bar.height - bar.width ? kScrollLineDown
                         : y < bar.top + bar.height / 2          ? kScrollPageUp
                                                                 : kScrollPageDown;
      post_message(window, kVerticalScrollMessage, request, 0);
      return;
    }
    case HitTarget::Kind::kWindow: {
      uint32_t message = button == 3 ? kRightButtonDownMessage
                         : button == 2 ? kMiddleButtonDownMessage
                                       : kLeftButtonDownMessage;
      // The position is relative to the target's box: x 57.8 with the box's left at 50 becomes 7.
      post_message(target.window, message, 0,
                   mouse_position(static_cast<int>(x) - target.box.left, static_cast<int>(y) - target.box.top));
      return;
    }
  }
}

void deliver_key(WindowHandle top_level, uint32_t key_code, uint8_t modifiers) {
  run_on_window_thread(top_level, [top_level, key_code, modifiers] {
    WindowHandle target = key_target(top_level);
    // Alt keys and accelerators are the message loop's: they go as messages.
    if (WindowHandle dialog = dialog_of_control(target); dialog != nullptr && modifiers == 0) {
      if (auto control = control_view(target)) {
        key_in_control(dialog, *control, key_code);
        return;
      }
    }
    post_key(target, key_code, modifiers);
  });
}

void deliver_text(WindowHandle top_level, const std::u16string& text) {
  run_on_window_thread(top_level, [top_level, text] {
    WindowHandle target = key_target(top_level);
    if (WindowHandle dialog = dialog_of_control(target)) {
      auto control = control_view(target);
      // New text is added at the end of what the control holds. Text for a control that is not
      // edited is dropped, not posted.
      if (control && edits_text(control->kind)) type_into_item(dialog, control->id, item_text(dialog, control->id) + text);
      return;
    }
    for (char16_t unit : text) post_message(target, kCharMessage, unit, 0);
  });
}

void deliver_wheel(WindowHandle window, int lines) {
  uint16_t request = lines < 0 ? kScrollLineUp : kScrollLineDown;
  // One message per line: -3 posts three line-up requests, and 0 posts nothing.
  for (int step = 0; step < (lines < 0 ? -lines : lines); ++step) post_message(window, kVerticalScrollMessage, request, 0);
}

std::u16string focused_text(WindowHandle top_level) {
  // Asks for the focus of the window's thread, where key_target relies on running on that thread
  // already. The result is empty when the focus is missing, in another top-level window or in a
  // control without editable text.
  WindowHandle focused = focus_of_thread(window_thread(top_level));
  if (focused == nullptr || top_of(focused) != top_level) return {};
  auto control = control_view(focused);
  return control && edits_text(control->kind) ? control->text : std::u16string();
}

}  // namespace platform::ui::screen
