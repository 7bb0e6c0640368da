// The About dialog (211) of the main window's Help menu.
#pragma once

#include "platform/ui/windows/window.h"

namespace filetoolwin {

void run_about_dialog(platform::ui::WindowHandle owner);

}  // namespace filetoolwin
