// Shows a window on the process's terminal: its surface is written there as
// it is painted, the caret is the terminal's cursor, and the keys typed reach
// the window as character messages (Page Up and Page Down scroll it). Used
// when the process runs on a terminal without a desktop; COBPLAT_CONSOLE
// set to "HEADLESS" keeps every window off the terminal.
#pragma once

#include "platform/ui/windows/window.h"

namespace platform::ui {

// True when the window is now shown on the terminal; false without a
// terminal (or when one window is shown there already).
bool present_in_terminal(WindowHandle window);
// Ends the showing of the window (its destruction does it too).
void stop_presenting(WindowHandle window);
// The terminal's columns and rows when windows are shown there.
bool terminal_size(int* columns, int* rows);

// Where a console window the process makes can be seen: nowhere when
// standard input is a pipe or a file, whatever COBPLAT_CONSOLE says (a
// batch run under cron or in a pipeline, whose console is the standard
// streams instead); else only as the window layer's state (COBPLAT_CONSOLE
// set to "HEADLESS": tests drive it), on the desktop (COBPLAT_CONSOLE set
// to "SCREEN" and a display opens), on its terminal (standard input and
// output are both terminals), or nowhere.
enum class ConsoleShowing { kScreen, kTerminal, kWindowState, kNowhere };
ConsoleShowing console_showing();

}  // namespace platform::ui
