// The window program's current owner window and command-running flag.
// The owner is the main window, or the command dialog open at the moment:
// the attribute dialog, the record window and the print progress dialog are
// owned by it and disable it while they run. The flag is set while a utility
// command executes, so that the end of a logon can be refused meanwhile.
#pragma once

#include "platform/ui/windows/window.h"

namespace filetoolwin {

platform::ui::WindowHandle current_owner_window();
void set_current_owner_window(platform::ui::WindowHandle window);

bool command_running();
void set_command_running(bool running);

}  // namespace filetoolwin
