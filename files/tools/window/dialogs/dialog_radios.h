// The radios and check boxes of the command dialogs and what they enable:
// organization and format (the format controls go with an indexed file),
// the load dialog's output organization, format and extend, and the
// convert dialog's direction, layout and item buttons.
#pragma once

#include <cstdint>

#include "files/tools/window/dialogs/command_request.h"
#include "files/tools/window/dialogs/dialog_layouts.h"

namespace filetoolwin {

// The state a dialog opens with: sequential and variable checked, lengths
// empty; in the load dialog no extend, no backup, no index keys; in the
// convert dialogs text to sequential, all characters (all UCS-2) and the
// items disabled.
void set_up_radios(platform::ui::WindowHandle dialog, const DialogLayout& layout, CommandRequest& request);

// A click on one of them: true when it was one.
bool radio_clicked(platform::ui::WindowHandle dialog, const DialogLayout& layout, CommandRequest& request, uint32_t id);

}  // namespace filetoolwin
