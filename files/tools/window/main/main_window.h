// The main window of the file utility: start-up (help file, class, window,
// print-dialog record, conversion libraries, title and menus), its window
// procedure (the menus' commands, the end of a session refused while a
// command runs, closing) and the message loop with its accelerators.
#pragma once

#include <cstdint>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

inline constexpr char16_t kMainWindowClass[] = u"VEVEDEY_WindowClass";

// Start-up up to the shown window. The window, or null with `*result` the
// program's result (0: the window could not be made, -1: caption text 141
// is missing).
platform::ui::WindowHandle start_main_window(const void* instance, int32_t* result);

// The message loop, accelerators first, until the main window is closed;
// then the class is unregistered. The quit message's code.
int32_t run_main_loop();

// Unregisters the class once no main window is left (start_main_window's
// failures and tests).
void finish_main_window();

// Start-up and the loop: the program's result.
int32_t run_file_utility(const void* instance);

}  // namespace filetoolwin
