// A command dialog: opened modally by a menu handler on its CommandRequest,
// it checks its fields, builds the argument vector and runs the command
// (with the command-running flag set) each time OK is pressed; only Cancel
// closes it.
#pragma once

#include <cstdint>

#include "files/tools/window/dialogs/command_request.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {

// Runs dialog `dialog_id` (101 ... 116) owned by `owner`: 0 when it was
// closed, -1 when it could not be shown.
intptr_t run_command_dialog(int32_t dialog_id, CommandRequest* request, platform::ui::WindowHandle owner);

}  // namespace filetoolwin
