/*
 * Declines every request to show a window on a terminal.
 */
#include "platform/ui/terminal_presenter.h"

namespace platform::ui {

bool present_in_terminal(WindowHandle) { return false; }

}  // namespace platform::ui
