// The Command menu's handlers: each opens its command's dialog on a fresh
// CommandRequest (with the code-set choice for the commands that take one)
// and, when the dialog ends, makes the main window the owner again.
#pragma once

#include <cstdint>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

// True when `command` is a command of the Command menu (it has then run).
bool run_menu_command(platform::ui::WindowHandle main_window, uint32_t command);

// The dialog template of the convert command for a code-set text id: 110,
// 115 for the EBCDIC code sets, 116 for Unicode.
int32_t convert_dialog_for(int32_t code_set_text);

}  // namespace filetoolwin
