// The record window's menu bar and accelerators: the items of its mode
// with their caption texts, the availability of a command (its button and
// its menu item together) and the check marks of the input modes.
#pragma once

#include <cstdint>

#include "files/tools/window/records/record_window_state.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {

// The menu bar of the window's mode ("MenuBrows", "MenuEdit",
// "MenuExtnd"), put on the window.
void build_record_menu(RecordWindow& window);
// Takes the menu bar off the window and destroys it.
void destroy_record_menu(RecordWindow& window);

// Enables or disables a command's button and menu item.
void enable_record_command(RecordWindow& window, uint32_t command, bool enabled);
bool record_command_enabled(const RecordWindow& window, uint32_t command);
// Checks the item of the window's input mode and unchecks the other.
void check_input_mode(RecordWindow& window);
// Both input-mode items unchecked and disabled (browsing a file that has
// no key to type).
void disable_input_modes(RecordWindow& window);

// The accelerators: the key turned into its command for the window; false
// for a message that is not one of them.
bool translate_record_key(RecordWindow& window, const platform::ui::Message& message);

}  // namespace filetoolwin
