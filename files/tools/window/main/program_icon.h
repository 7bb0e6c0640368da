// The program's icon `RivezeIcon`: a file cabinet with a tool across its
// drawers. The main window's class and the About dialog show it.
#pragma once

#include "platform/ui/windows/window.h"

namespace filetoolwin {

const platform::ui::IconImage& program_icon_image();
// The icon as the About dialog shows it.
const platform::ui::Icon& program_icon();

}  // namespace filetoolwin
