// A window's icon on the desktop: the picture of the program's icon
// resource handed to the desktop as the window's icon (on X11 the
// _NET_WM_ICON property that window managers and task bars read).
#pragma once

#include <gtk/gtk.h>

#include "platform/ui/gtk/icon_pixels.h"
#include "platform/ui/windows/window.h"

namespace platform::ui::screen {

// Gives the realized window the picture as its icon; false while the window
// has no surface yet (nothing is set then).
bool show_icon(GtkWindow* window, const IconImage& image);

}  // namespace platform::ui::screen
