#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/os/processes/process.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "testing/xvfb_display.h"

namespace {

// Runs a shell command and gives its output.
std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// A console window shown on a real terminal: the session program runs in
// tmux with `environment` (env's arguments) besides no COBPLAT_CONSOLE, the
// test types into it and reads the screen.
void type_on_the_terminal(const std::string& environment) {
  testing_support::TempDir dir;
  std::string socket = "cobrt-console-" + std::to_string(platform::os::process_id());
  std::string tmux = "tmux -u -L " + socket + " ";
  std::string answer = dir.file("answer");
  std::string program = testing_support::built(CONSOLE_SESSION_FILE);
  ASSERT_EQ(std::system((tmux + "new-session -d -x 90 -y 30 -s console 'env -u COBPLAT_CONSOLE " + environment +
                         " @WinCloseMsg=OFF " + program + " " + answer + "; sleep 30'")
                            .c_str()),
            0);
  auto screen = [&] { return run(tmux + "capture-pane -p -t console"); };
  auto wait_for = [&](const std::string& text) {
    for (int i = 0; i < 100 && screen().find(text) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen();
  };
  std::string asked = wait_for("WHAT IS YOUR NAME?");
  EXPECT_EQ(asked.rfind("LINE 1\nLINE 2\nLINE 3\nWHAT IS YOUR NAME?\n", 0), 0u) << asked;
  // Typing with corrections: Backspace takes back a letter, and a
  // double-width character whole.
  std::system((tmux + "send-keys -t console 'Ada Lovelacx' BSpace 'e 日本語' BSpace Enter").c_str());
  std::string greeted = wait_for("HELLO, Ada Lovelace 日本!");
  std::system((tmux + "kill-server").c_str());
  EXPECT_NE(greeted.find("WHAT IS YOUR NAME?\nAda Lovelace 日本\nHELLO, Ada Lovelace 日本!"), std::string::npos)
      << greeted;
  // The program's code is the ANSI code page (Shift-JIS).
  EXPECT_EQ(testing_support::read_file(answer), "Ada Lovelace \x93\xFA\x96\x7B");
}

bool tmux_installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(TerminalSessionTest, TheConsoleWindowIsShownOnTheTerminalAndTakesTypedLines) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  type_on_the_terminal("-u DISPLAY -u WAYLAND_DISPLAY");
}

// A program started on a terminal keeps its console there with a desktop
// at hand too (COBPLAT_CONSOLE=SCREEN would ask for the desktop).
TEST(TerminalSessionTest, WithADesktopTheConsoleStaysOnTheTerminal) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  SKIP_WITHOUT_XVFB(display);
  // Should the toolkit load after all, its caches are no leaks of the run.
  type_on_the_terminal("-u WAYLAND_DISPLAY DISPLAY=" + display->name() + " ASAN_OPTIONS=detect_leaks=0");
}

}  // namespace
