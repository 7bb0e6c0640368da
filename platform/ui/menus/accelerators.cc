/*
 * Matches a key-down message against an accelerator table, using modifier keys kept for each
 * thread, and sends the window the command of the first matching entry unless its menu blocks it.
 */
#include "platform/ui/menus/accelerators.h"

#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/menus/menu.h"

namespace platform::ui {
namespace {

thread_local uint8_t held_modifiers = 0;

}  // namespace

void set_keyboard_modifiers(uint8_t modifiers) { held_modifiers = modifiers; }
uint8_t keyboard_modifiers() { return held_modifiers; }

bool translate_accelerator(WindowHandle window, const AcceleratorTable& table, const Message& message) {
  if (message.message != kKeyDownMessage && message.message != kSystemKeyDownMessage) return false;
  if (!is_window(window)) return false;
  uint8_t held = held_modifiers;
  // A system key-down counts as Alt held even when the thread's state lacks it.
  if (message.message == kSystemKeyDownMessage) held |= kModifierAlt;
  for (const Accelerator& entry : table) {
    if (entry.key != message.first || entry.modifiers != held) continue;
    MenuHandle menu = window_menu(window);
    uint32_t state = menu != nullptr ? menu_item_state(menu, entry.command, MenuBy::kCommand) : kMenuNoItem;
    // A command missing from the menu is still sent, so kMenuNoItem is ruled out before its bits
    // are read as flags.
    if (state != kMenuNoItem && (state & (kMenuGrayed | kMenuDisabled))) return true;
    send_message(window, kCommandMessage, entry.command | static_cast<uint32_t>(kFromAccelerator) << 16, 0);
    return true;
  }
  return false;
}

}  // namespace platform::ui
