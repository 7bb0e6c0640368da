// The seam between the window layer and a presenter that shows its windows
// on a desktop. The presenter lives in a library of its own
// (libplatform_screen.so, GTK 4) that the layer loads only when the process
// has a display and the setting does not keep windows off it, so programs and
// tests without a display never load GTK.
//
// The layer tells the presenter of every change a person could see (from
// whichever thread makes it); the presenter reads the windows' state through
// the layer's ordinary accessors on its own thread and answers with messages
// posted to the threads that own the windows. No lock of the layer is held
// while the presenter is told.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/messages/message_box.h"
#include "platform/ui/windows/window.h"

namespace platform::ui {

// Where the process's windows are seen, from COBPLAT_CONSOLE and the
// display: "HEADLESS" keeps every window as the layer's state only;
// "TERMINAL" keeps them off the desktop (the console window on the
// terminal, as without a display); "SCREEN" or no setting shows them on the
// desktop when DISPLAY or WAYLAND_DISPLAY names one and it opens.
enum class WindowShowing { kHeadless, kTerminal, kScreen };
WindowShowing window_showing_setting();

// The common dialogs a presenter shows when no setting answers them. Texts
// are UTF-8; a file name is the file system's.
struct ScreenFileRequest {
  bool save = true;          // Save As; false: Open
  std::string title;         // empty: the presenter's own
  std::string initial_name;  // proposed file name (Save As) or file to start in
  std::string filter;        // "description|pattern|...||"
};
struct ScreenFontRequest {
  int32_t smallest_points = 0;  // 0: no limit
  int32_t largest_points = 0;
};
struct ScreenFontAnswer {
  std::string face;
  int32_t points = 0;
};
struct ScreenPrinterRequest {
  std::string title;
  std::string device;     // the printer chosen before; empty: the default
  bool copies = false;    // the copies are asked too
  int32_t initial_copies = 1;
};
struct ScreenPrinterAnswer {
  std::string device;
  std::string driver;
  std::string port;
  int32_t copies = 1;
};

class ScreenPresenter {
 public:
  virtual ~ScreenPresenter() = default;
  // Something of the window a person could see changed: its state, its
  // contents or a child's. Cheap: the presenter shows it again soon.
  virtual void window_changed(WindowHandle window) = 0;
  // The window is being destroyed; the presenter drops what it shows of it.
  virtual void window_destroyed(WindowHandle window) = 0;
  // A message box on the desktop: the calling thread waits for the button
  // the person clicks (or the box's closing, which answers Cancel, or its
  // last button when it has no Cancel).
  virtual platform::os::BoxAnswer message_box(std::string_view text, std::string_view caption,
                                              platform::os::BoxStyle style) = 0;
  // Where the window (a control, a child or a top-level window) was drawn
  // last, in pixels of its top-level window on the desktop (its menu bar
  // above the content counted); nothing while it is not shown. Tests and
  // automation click there.
  virtual std::optional<Rect> shown_place(WindowHandle window) = 0;
  // The height the desktop gives a tool bar (a dialog without a place of
  // its own inside another window) across `width` pixels: its controls go
  // on in further rows where one row does not fit.
  virtual int tool_bar_height(WindowHandle dialog, int width) = 0;
  // The common dialogs on the desktop: the calling thread waits for the
  // person's answer; nothing when they cancel or close the dialog.
  virtual std::optional<std::string> file_dialog(const ScreenFileRequest& request) = 0;
  virtual std::optional<ScreenFontAnswer> font_dialog(const ScreenFontRequest& request) = 0;
  virtual std::optional<ScreenPrinterAnswer> printer_dialog(const ScreenPrinterRequest& request) = 0;
  // Help on the desktop: a window of its own shows the help file's text
  // (`topic` 0: its contents, else the topic of that number), without
  // waiting; close_help closes every help window it showed.
  virtual void show_help(const std::string& file, uint32_t topic) = 0;
  virtual void close_help() = 0;
};

// The running presenter, or null; started by the first window the process
// makes when the setting and the display allow it.
ScreenPresenter* screen_presenter();
// Starts the presenter once for the process if it is wanted and can run.
ScreenPresenter* start_screen_presenter();

// The presenter that shows a common dialog whose answer setting (a
// COBPLAT_ suffix) is not set at all; null when the setting answers it or no
// presenter can run. A setting set, even empty, keeps the dialog answered by
// it, on a desktop too.
ScreenPresenter* presenter_for_unanswered(std::string_view answer_setting);

// Tells the presenter (when one runs) of a change of the window.
void notify_screen(WindowHandle window);

// The height of a tool bar on the desktop, for a window that lays out its
// other children below it; 0 when no presenter shows it.
int shown_tool_bar_height(WindowHandle dialog, int width);

// Runs `action` on the thread that owns the window, at its next message
// (posted; the presenter's way of playing the user, as click_item and the
// key messages are played on that thread). False when the window is gone.
bool run_on_window_thread(WindowHandle window, std::function<void()> action);
// The message that carries such an action (first: the action, owned).
inline constexpr uint32_t kScreenActionMessage = 0x7FF0;

// What a presenter reads of another thread: its keyboard focus and caret.
WindowHandle focus_of_thread(uint32_t thread);
Caret caret_of_thread(uint32_t thread);
// The thread that owns the window (0 when it is gone).
uint32_t window_thread(WindowHandle window);
// Every window of the process, in the order they were made.
std::vector<WindowHandle> all_windows();
// The window's style bits.
uint32_t window_style(WindowHandle window);

}  // namespace platform::ui
