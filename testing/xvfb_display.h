// A desktop of its own for a test program: Xvfb on a display number it
// chooses itself (-displayfd), started once and named in DISPLAY for the
// whole program (the window layer's presenter binds to the first display it
// opens), with the screenshots and xdotool calls the tests make on it.
// Without Xvfb installed the tests skip (GTEST_SKIP with the reason).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "testing/local_processes.h"

namespace testing_support {

class XvfbDisplay {
 public:
  // The program's display, started at the first call; null when Xvfb is
  // missing or does not start.
  static XvfbDisplay* shared() {
    static XvfbDisplay* display = [] {
      auto* started = new XvfbDisplay();
      if (started->start()) return started;
      delete started;
      return static_cast<XvfbDisplay*>(nullptr);
    }();
    return display;
  }
  static bool tools_installed() {
    return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                       "command -v import >/dev/null 2>&1") == 0;
  }

  const std::string& name() const { return name_; }

  // A shell command run against this display; its standard output.
  std::string run(const std::string& command) const { return command_output("DISPLAY=" + name_ + " " + command); }

  // How a title is matched: whole, at its start or at its end.
  enum class Title { kWhole, kStart, kEnd };
  // The X window of the first window whose title matches, waiting for it
  // to be mapped; empty when none comes.
  std::string window_named(const std::string& title, Title match = Title::kWhole) const {
    std::string id;
    std::string pattern = match == Title::kEnd ? "" : "^";
    for (char c : title) {
      // xdotool matches a regular expression; the title's own characters
      // stand for themselves.
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && !(c & 0x80)) pattern += '\\';
      if (c == '\'') pattern += "'\\''";
      else pattern += c;
    }
    if (match != Title::kStart) pattern += "$";
    wait_until([&] {
      id = run("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null | head -1");
      while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
      return !id.empty();
    });
    return id;
  }

  // A screenshot of the X window as PNG. The grabber holds the server while
  // it waits for the window, and now and then it waits for good while the
  // client's own request stands behind its grab: a try that has not ended
  // in 20 seconds is killed (its grab goes with it) and made again.
  bool screenshot(const std::string& window, const std::string& png) const {
    const std::string command =
        "DISPLAY=" + name_ + " timeout -k 5 20 import -window " + window + " png:" + png + " 2>/dev/null";
    for (int attempt = 0; attempt < 3; ++attempt)
      if (std::system(command.c_str()) == 0) return true;
    return false;
  }

  // Clicks button 1 at (x, y) of the X window's content.
  void click(const std::string& window, int x, int y) const {
    run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // Presses keys ("alt+c", "Next") in the X window.
  void keys(const std::string& window, const std::string& keys) const {
    run("xdotool windowfocus --sync " + window + " key " + keys);
  }
  // Types text. A character the keyboard map lacks is typed by mapping it
  // to a spare key for the moment: xdotool paces such keys so that the
  // client reads each mapping before the next replaces it.
  void type(const std::string& window, const std::string& text) const {
    bool outside_ascii = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    run("xdotool windowfocus --sync " + window + " type " + (outside_ascii ? "--delay 150 " : "") + "'" + text + "'");
  }

  // Waits (polling the desktop, which tells no events to a test) until
  // `done` holds or half a minute has passed.
  static bool wait_until(const std::function<bool()>& done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  bool start() {
    if (!tools_installed()) return false;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_ends[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      std::string fd = std::to_string(pipe_ends[1]);
      // No key repeats: on a loaded machine xdotool's release of a key can
      // come later than the repeat delay, and a repeated key moves a window
      // one step further than the test pressed.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-r",
             "-ardelay", "60000", "-arinterval", "60000", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[1]);
    std::string number;
    char c;
    while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_ends[0]);
    if (pid_ < 0 || number.empty()) return false;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // GTK without a session: no settings daemon, accessibility bus or
    // desktop file system modules to look for.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GIO_USE_VFS", "local", 1);
    setenv("GTK_A11Y", "none", 1);
    return true;
  }

  pid_t pid_ = -1;
  std::string name_;
};

// Stops and joins a thread that runs a window when a test leaves early.
struct JoinAtEnd {
  std::thread& thread;
  std::function<void()> stop;
  ~JoinAtEnd() {
    if (!thread.joinable()) return;
    stop();
    thread.join();
  }
};

}  // namespace testing_support

// Skips the test when the program has no desktop of its own.
#define SKIP_WITHOUT_XVFB(display)                                               \
  testing_support::XvfbDisplay* display = testing_support::XvfbDisplay::shared(); \
  if (display == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed"
