// Accelerator tables: keys (with Shift, Ctrl or Alt held) that give a
// command as if it were chosen from the window's menu. A message loop
// offers each message to translate_accelerator before dispatching it.
// Without a desktop the state of the modifier keys is the thread's keyboard
// state, which presenters and tests set while they post the key.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui {

// Key codes beyond the ones of dialog.h.
inline constexpr uint32_t kKeyTab = 0x09;
inline constexpr uint32_t kKeyShift = 0x10;
inline constexpr uint32_t kKeyControl = 0x11;
inline constexpr uint32_t kKeyAlt = 0x12;
inline constexpr uint32_t kKeyLeft = 0x25;
inline constexpr uint32_t kKeyRight = 0x27;
inline constexpr uint32_t kKeyF1 = 0x70;  // F2 to F12 follow: kKeyF1 + n - 1

// Modifier keys of an accelerator and of the keyboard state.
inline constexpr uint8_t kModifierShift = 0x04;
inline constexpr uint8_t kModifierControl = 0x08;
inline constexpr uint8_t kModifierAlt = 0x10;

// Notification code of a command that came from an accelerator.
inline constexpr uint16_t kFromAccelerator = 1;

struct Accelerator {
  uint32_t key = 0;        // key code
  uint8_t modifiers = 0;   // exactly these must be held
  uint32_t command = 0;
};
using AcceleratorTable = std::vector<Accelerator>;

// The modifier keys the calling thread's keyboard holds down.
void set_keyboard_modifiers(uint8_t modifiers);
uint8_t keyboard_modifiers();

// When `message` is a key-down (or, with Alt, a system key-down) of a key in
// the table with exactly its modifiers held, `window` gets the command
// message (command | kFromAccelerator << 16) and the answer is true: the
// message must then not be dispatched. A command that the window's menu
// holds grayed or disabled is not sent, but the key is still taken. False
// for every other message.
bool translate_accelerator(WindowHandle window, const AcceleratorTable& table, const Message& message);

}  // namespace platform::ui
