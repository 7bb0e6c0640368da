// The key codes of the window layer's key messages for the keys a desktop
// reports (GDK key values).
#pragma once

#include <cstdint>

namespace platform::ui::screen {

// 0 for a key the layer has no code for (a modifier alone, a dead key).
uint32_t key_code_of(uint32_t keyval);
// The character a key types by itself when no input method takes it (Enter,
// Backspace, Tab, Escape), else 0.
char16_t control_character_of(uint32_t key_code);

}  // namespace platform::ui::screen
