// The editor's help: the request is made through the window layer's help
// (which records it) and, on a desktop with xdg-open, the help file is
// opened in the user's viewer. Without xdg-open or the file, nothing opens.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/ui/windows/window.h"

namespace ipceditor {

// The viewer's process, or -1 when none was started.
pid_t open_help(platform::ui::WindowHandle owner, const std::string& help_file);

}  // namespace ipceditor
