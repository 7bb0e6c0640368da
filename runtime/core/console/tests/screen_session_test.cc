#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "testing/read_file.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "testing/xvfb_display.h"

namespace {

using testing_support::XvfbDisplay;

// A console window shown on a desktop of its own (Xvfb): the session
// program's window takes the text the input method commits (Japanese among
// it) and Backspace, and the line ends with Enter.
TEST(ScreenSessionTest, TheConsoleWindowIsShownOnTheDesktopAndTakesTypedLines) {
  SKIP_WITHOUT_XVFB(display);
  testing_support::TempDir dir;
  std::string answer = dir.file("answer");
  // GTK's caches would be the child's leaks at its end.
  std::string command = "env COBPLAT_CONSOLE=SCREEN @WinCloseMsg=OFF ASAN_OPTIONS=detect_leaks=0 " +
                        testing_support::built(CONSOLE_SESSION_FILE) + " " + answer + " </dev/null >/dev/null 2>&1";
  std::thread session([&] { std::system(command.c_str()); });
  testing_support::JoinAtEnd end_session{session, [&] {
    std::string left = display->window_named("SESSION", XvfbDisplay::Title::kEnd);
    if (!left.empty()) display->keys(left, "Return");
  }};
  std::string window = display->window_named(" : SESSION", XvfbDisplay::Title::kEnd);
  ASSERT_FALSE(window.empty());
  display->type(window, "Ada ");
  display->type(window, "日本語");
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display->screenshot(window, std::string(keep) + "/console-window.png");
  display->keys(window, "BackSpace Return");
  session.join();
  // The program's code is the ANSI code page (Shift-JIS).
  EXPECT_EQ(testing_support::read_file(answer), "Ada \x93\xFA\x96\x7B");
}

}  // namespace
