// The program's icon `RivezeIcon`: a file cabinet with a tool across its
// drawers. The main window's class and the About dialog show it.
#pragma once

#include "platform/ui/windows/window.h"

namespace filetoolwin {

const platform::ui::IconImage& program_icon_image();

}  // namespace filetoolwin
