// A desktop of its own for a test program: Xvfb on a display number it
// chooses itself (-displayfd), started once and named in DISPLAY for the
// whole program (the window layer's presenter binds to the first display it
// opens), with the screenshots and xdotool calls the tests make on it. The
// server ends with the program, however the program ends.
// Without Xvfb installed the tests skip (GTEST_SKIP with the reason).
#pragma once

#include <errno.h>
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
    // Closing the lifeline ends the watcher, which stops the server.
    if (lifeline_ >= 0) close(lifeline_);
    if (watcher_ > 0) waitpid(watcher_, nullptr, 0);
  }

 private:
  // The server runs under a watcher process that holds the read end of a
  // lifeline pipe whose only write end this program keeps (close-on-exec,
  // so programs a test runs do not hold it). However the program ends
  // (return from main, exit() in a test, a failed assertion, a signal
  // from CTest's time limit, even SIGKILL) the kernel closes that end, the
  // watcher's read returns, and it stops the server and waits for it. No
  // exit handler is needed, so the server outlives every thread of the
  // program that may still talk to it.
  bool start() {
    if (!tools_installed()) return false;
    int display_pipe[2];
    int lifeline[2];
    if (pipe(display_pipe) != 0) return false;
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
      close(display_pipe[0]);
      close(display_pipe[1]);
      return false;
    }
    const std::string fd = std::to_string(display_pipe[1]);
    watcher_ = fork();
    if (watcher_ == 0) {
      close(display_pipe[0]);
      close(lifeline[1]);
      // The watcher and the server keep none of the program's other
      // descriptors: a pipe a test reads to its end must not stay open in
      // them.
      unsigned low = static_cast<unsigned>(std::min(display_pipe[1], lifeline[0]));
      unsigned high = static_cast<unsigned>(std::max(display_pipe[1], lifeline[0]));
      if (low > 3) close_range(3, low - 1, 0);
      if (high > low + 1) close_range(low + 1, high - 1, 0);
      close_range(high + 1, ~0U, 0);
      int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      if (null > STDERR_FILENO) close(null);
      // A process group of its own: a terminal's interrupt meant for the
      // test program reaches the watcher through the lifeline, not both.
      setpgid(0, 0);
      pid_t server = fork();
      if (server == 0) {
        close(lifeline[0]);
        // No key repeats: on a loaded machine xdotool's release of a key
        // can come later than the repeat delay, and a repeated key moves a
        // window one step further than the test pressed.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-r",
               "-ardelay", "60000", "-arinterval", "60000", static_cast<char*>(nullptr));
        _exit(127);
      }
      close(display_pipe[1]);
      char byte;
      while (read(lifeline[0], &byte, 1) < 0 && errno == EINTR) {
      }
      if (server > 0) {
        // A server that has not ended ten seconds after SIGTERM is killed,
        // so that neither it nor the watcher outlives the program.
        kill(server, SIGTERM);
        pid_t ended = 0;
        for (int tick = 0; tick < 500 && (ended = waitpid(server, nullptr, WNOHANG)) == 0; ++tick) usleep(20000);
        if (ended == 0) {
          kill(server, SIGKILL);
          waitpid(server, nullptr, 0);
        }
      }
      _exit(0);
    }
    close(lifeline[0]);
    close(display_pipe[1]);
    if (watcher_ < 0) {
      close(lifeline[1]);
      close(display_pipe[0]);
      return false;
    }
    lifeline_ = lifeline[1];
    std::string number;
    char c;
    while (read(display_pipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(display_pipe[0]);
    if (number.empty()) return false;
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

  pid_t watcher_ = -1;
  int lifeline_ = -1;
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
