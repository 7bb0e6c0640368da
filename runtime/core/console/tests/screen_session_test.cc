#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "testing/read_file.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "testing/xvfb_display.h"

namespace {

using testing_support::XvfbDisplay;

// Runs the session program with its console window on a desktop of its own
// (Xvfb) with `environment` (env's arguments) besides, lets `type` type into
// the window, ends the line with Enter and gives what the program accepted.
std::string accepted_on_the_desktop(XvfbDisplay* display, const std::string& environment,
                                    const std::function<void(const std::string& window)>& type) {
  testing_support::TempDir dir;
  std::string answer = dir.file("answer");
  // GTK's caches would be the child's leaks at its end.
  std::string command = "env COBPLAT_CONSOLE=SCREEN @WinCloseMsg=OFF ASAN_OPTIONS=detect_leaks=0 " + environment +
                        " " + testing_support::built(CONSOLE_SESSION_FILE) + " " + answer +
                        " </dev/null >/dev/null 2>&1";
  std::thread session([&] { std::system(command.c_str()); });
  testing_support::JoinAtEnd end_session{session, [&] {
    std::string left = display->window_named("SESSION", XvfbDisplay::Title::kEnd);
    if (!left.empty()) display->keys(left, "Return");
  }};
  std::string window = display->window_named(" : SESSION", XvfbDisplay::Title::kEnd);
  if (window.empty()) {
    ADD_FAILURE() << "the console window was not shown";
    return "";
  }
  type(window);
  display->keys(window, "Return");
  session.join();
  return testing_support::read_file(answer);
}

// The session program's window takes the text the input method commits
// (Japanese among it) and Backspace, and the line ends with Enter.
TEST(ScreenSessionTest, TheConsoleWindowIsShownOnTheDesktopAndTakesTypedLines) {
  SKIP_WITHOUT_XVFB(display);
  std::string typed = accepted_on_the_desktop(display, "", [&](const std::string& window) {
    display->type(window, "Ada ");
    display->type(window, "日本語");
    if (const char* keep = getenv("SCREENSHOT_FOLDER"))
      display->screenshot(window, std::string(keep) + "/console-window.png");
    display->keys(window, "BackSpace");
  });
  // The program's code is the ANSI code page (Shift-JIS).
  EXPECT_EQ(typed, "Ada \x93\xFA\x96\x7B");
}

// Text composed in GTK's own input method reaches the line when the method
// commits it: the simple method composes a character from its code
// (Ctrl+Shift+U, hex digits, then Space or Enter), none of whose keys reach
// the line themselves.
TEST(ScreenSessionTest, TheConsoleWindowTakesWhatGtksInputMethodCommits) {
  SKIP_WITHOUT_XVFB(display);
  std::string typed =
      accepted_on_the_desktop(display, "GTK_IM_MODULE=gtk-im-context-simple", [&](const std::string& window) {
        display->type(window, "IM ");
        display->keys(window, "ctrl+shift+u 3 0 4 2 space");
        display->keys(window, "ctrl+shift+u 6 f 2 2 Return");
      });
  // U+3042 and U+6F22 in the program's code (Shift-JIS).
  EXPECT_EQ(typed, "IM \x82\xA0\x8A\xBF");
}

}  // namespace
