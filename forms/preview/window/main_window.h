// The preview's main window (the frame with its tool bar and the page
// frame), its commands and keys, and the message loop that runs while it is
// open.
#pragma once

#include "forms/preview/command_line/preview_options.h"
#include "platform/ui/windows/window.h"

namespace printpreview {

// The main window, hidden, with its tool bar, titled with the printer's
// name; the first page shown when its page file loads. Null when it cannot
// be created.
platform::ui::WindowHandle create_main_window(const PreviewCommandLine& options);

// Shows the window and runs the message loop until it is closed; the loop's
// end code.
int run_main_window(platform::ui::WindowHandle window);

}  // namespace printpreview
