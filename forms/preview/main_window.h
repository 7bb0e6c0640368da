// The preview's main window and the message loop that runs while it is open.
#pragma once

#include "platform/ui/window.h"

namespace printpreview {

// The main window, hidden; null when it cannot be created.
platform::ui::WindowHandle create_main_window();

// Shows the window and runs the message loop until it is closed; the loop's
// end code.
int run_main_window(platform::ui::WindowHandle window);

}  // namespace printpreview
