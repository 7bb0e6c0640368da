// The small modeless dialog that shows how far a dump print has come and
// lets the user cancel it, and the abort procedure that lets its messages
// through between the printed lines. Any command of the dialog (its Cancel
// button, Escape, closing it) sets the program's cancel flag.
#pragma once

#include <string_view>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

// Shows the dialog owned by `owner` (which stays as it is; the caller
// disables it). Clears the cancel flag. Null when it cannot be made.
platform::ui::WindowHandle open_progress_dialog(platform::ui::WindowHandle owner);
void close_progress_dialog(platform::ui::WindowHandle dialog);
// The dialog's progress line (static 2084), in the ANSI code page.
void show_progress(platform::ui::WindowHandle dialog, std::string_view text);

bool print_cancelled();

// Lets the messages that have arrived for the dialog (and the program's
// other windows) through; false once the cancel flag is set.
bool let_progress_messages_through(platform::ui::WindowHandle dialog);

}  // namespace filetoolwin
