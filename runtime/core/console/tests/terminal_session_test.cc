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

// The session program run in tmux with `environment` (env's arguments)
// besides no COBPLAT_CONSOLE, showing its console window on that terminal;
// the test types into it and reads the screen.
class TerminalSession {
 public:
  TerminalSession(const std::string& environment, const std::string& answer)
      : tmux_("tmux -u -L cobrt-console-" + std::to_string(platform::os::process_id()) + " ") {
    std::string program = testing_support::built(CONSOLE_SESSION_FILE);
    started_ = std::system((tmux_ + "new-session -d -x 90 -y 30 -s console 'env -u COBPLAT_CONSOLE " + environment +
                            " @WinCloseMsg=OFF " + program + " " + answer + "; sleep 30'")
                               .c_str()) == 0;
  }
  ~TerminalSession() { std::system((tmux_ + "kill-server").c_str()); }
  bool started() const { return started_; }

  std::string screen() const { return run(tmux_ + "capture-pane -p -t console"); }
  // The screen once `text` is on it, or after some seconds without it.
  std::string wait_for(const std::string& text) const {
    for (int i = 0; i < 100 && screen().find(text) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen();
  }
  // tmux send-keys with these arguments.
  void send_keys(const std::string& keys) const { std::system((tmux_ + "send-keys -t console " + keys).c_str()); }

 private:
  std::string tmux_;
  bool started_ = false;
};

// A console window shown on a real terminal, with `environment` for the
// program.
void type_on_the_terminal(const std::string& environment) {
  testing_support::TempDir dir;
  std::string answer = dir.file("answer");
  std::string greeted;
  {
    TerminalSession session(environment, answer);
    ASSERT_TRUE(session.started());
    std::string asked = session.wait_for("WHAT IS YOUR NAME?");
    EXPECT_EQ(asked.rfind("LINE 1\nLINE 2\nLINE 3\nWHAT IS YOUR NAME?\n", 0), 0u) << asked;
    // Typing with corrections: Backspace takes back a letter, and a
    // double-width character whole.
    session.send_keys("'Ada Lovelacx' BSpace 'e 日本語' BSpace Enter");
    greeted = session.wait_for("HELLO, Ada Lovelace 日本!");
  }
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

// A terminal's input method hands the program the text it commits as
// UTF-8, a whole word in one write (tmux send-keys -l writes the text as it
// is, with no key names read from it); the line takes it in the program's
// code.
TEST(TerminalSessionTest, TheConsoleOnTheTerminalTakesWhatTheInputMethodCommits) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir dir;
  std::string answer = dir.file("answer");
  std::string greeted;
  {
    TerminalSession session("-u DISPLAY -u WAYLAND_DISPLAY", answer);
    ASSERT_TRUE(session.started());
    session.wait_for("WHAT IS YOUR NAME?");
    session.send_keys("-l 'かな漢字'");
    session.wait_for("かな漢字");
    session.send_keys("Enter");
    greeted = session.wait_for("HELLO, かな漢字!");
  }
  EXPECT_NE(greeted.find("WHAT IS YOUR NAME?\nかな漢字\nHELLO, かな漢字!"), std::string::npos) << greeted;
  // The program's code is the ANSI code page (Shift-JIS).
  EXPECT_EQ(testing_support::read_file(answer), "\x82\xA9\x82\xC8\x8A\xBF\x8E\x9A");
}

}  // namespace
