/*
 * Shows one window's text surface on the terminal and turns typed bytes into messages for it.
 * present_in_terminal saves the terminal's mode, switches to unbuffered input and installs the
 * surface observer and the input source; stop_presenting undoes this. Output runs from the
 * observer through escape sequences to standard output, input from read_terminal through
 * pending_keys to post_message. The presented handle links both directions, and null means that
 * nothing is shown.
 */
#include "platform/ui/terminal/terminal_presenter.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {
namespace {

// Held while presenting starts or stops and while typed bytes are translated. `presented` is
// atomic because the observer reads it without this lock.
std::mutex presenter_mutex;
std::atomic<WindowHandle> presented{nullptr};
termios saved_mode{};
bool mode_saved = false;
std::string pending_keys;  // bytes of an escape or UTF-8 sequence not complete yet

void put(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

void restore_mode() {
  if (mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  mode_saved = false;
}

// A signal that ends the process gives the terminal back its mode first.
void restore_and_raise(int number) {
  if (mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  // With the default action back, the raised signal ends the process as it would have without the
  // handler, so the parent sees the true cause.
  signal(number, SIG_DFL);
  raise(number);
}

void restore_on_signals() {
  for (int number : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = &restore_and_raise;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
  }
}

// Rows and columns count from 0 here and from 1 on the terminal: row 4, column 9 becomes 5;10.
std::string cursor_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string caret_sequence() {
  Caret shown = caret();
  // A caret in another window must not blink over this one, so the cursor is hidden.
  if (shown.window != presented.load()) return "\x1b[?25l";
  int row = 0;
  int column = 0;
  {
    std::lock_guard guard(registry().mutex);
    if (live(shown.window) != nullptr) {
      // The caret is kept in pixels: with cells 16 high, y = 32 is row 2.
      row = shown.y / shown.window->surface.cell_height;
      column = shown.x / shown.window->surface.cell_width;
    }
  }
  return cursor_to(row, column) + (shown.visible ? "\x1b[?25h" : "\x1b[?25l");
}

class TerminalObserver : public SurfaceObserver {
 public:
  void rows_changed(WindowHandle window, int first_row, int last_row) override {
    if (window != presented.load()) return;
    // The rows are gathered under the registry lock but written after it is released, so a slow
    // terminal does not hold up other threads. caret_sequence also takes that lock itself.
    std::string out;
    {
      std::lock_guard guard(registry().mutex);
      if (live(window) == nullptr) return;
      const TextSurface& surface = window->surface;
      // The range is cut to the surface: -1 to 100 on 25 rows draws rows 0 to 24.
      for (int row = std::max(first_row, 0); row <= last_row && row < surface.rows; ++row) {
        // The closing sequence erases to the end of the line, so a shorter text leaves nothing of
        // the old one. A row that cannot be converted is drawn blank.
        out += cursor_to(row, 0) + platform::os::utf16_to_utf8(surface.row_text(row)).value_or("") + "\x1b[K";
      }
    }
    put(out + caret_sequence());
  }
  void caret_changed(WindowHandle window) override {
    if (window == presented.load()) put(caret_sequence());
  }
} observer;

void post_character(WindowHandle window, char16_t unit) { post_message(window, kCharMessage, unit, 0); }

// Turns the bytes typed into messages: characters (UTF-8 to UTF-16), Enter
// and Backspace as the window expects them, Page Up and Page Down as scroll
// requests; other escape sequences (cursor and function keys) are dropped.
void translate_keys(WindowHandle window) {
  while (!pending_keys.empty()) {
    auto byte = static_cast<unsigned char>(pending_keys[0]);
    if (byte == 0x1b) {
      // An escape byte with nothing after it is taken as the Escape key at once, without waiting
      // for a sequence.
      if (pending_keys.size() == 1) {
        post_character(window, 27);
        pending_keys.clear();
        return;
      }
      // Escape followed by an ordinary byte is two keys: only the escape is removed, and the next
      // round handles the other.
      if (pending_keys[1] != '[' && pending_keys[1] != 'O') {
        post_character(window, 27);
        pending_keys.erase(0, 1);
        continue;
      }
      // Looks for the final byte, 0x40 to 0x7E. In Page Up, ESC [ 5 ~, the digit is 0x35 and is
      // passed over, the tilde at index 3 ends it, and four bytes are removed.
      size_t end = 2;
      while (end < pending_keys.size() && (pending_keys[end] < 0x40 || pending_keys[end] > 0x7E)) ++end;
      if (end == pending_keys.size()) return;  // the rest comes with the next read
      std::string sequence = pending_keys.substr(0, end + 1);
      pending_keys.erase(0, end + 1);
      if (sequence == "\x1b[5~") post_message(window, kVerticalScrollMessage, 2, 0);
      if (sequence == "\x1b[6~") post_message(window, kVerticalScrollMessage, 3, 0);
      continue;
    }
    // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three. A stray continuation byte
    // counts as one, so the loop always moves on. An incomplete character waits for the next read.
    size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (pending_keys.size() < length) return;
    std::string character = pending_keys.substr(0, length);
    pending_keys.erase(0, length);
    // Enter arrives as a carriage return because the mode set below turns off its translation to a
    // newline; both give 13.
    if (character == "\r" || character == "\n") {
      post_character(window, 13);
    } else if (character == "\x7f") {
      post_character(window, 8);
    } else if (auto units = platform::os::utf8_to_utf16(character)) {
      // A character above U+FFFF becomes two units and so two messages.
      for (char16_t unit : *units) post_character(window, unit);
    }
  }
}

void read_terminal(int32_t milliseconds) {
  WindowHandle window = presented.load();
  if (window == nullptr) return;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, milliseconds) <= 0) return;
  char bytes[256];
  ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  if (got <= 0) return;
  // Locked only after the wait, so that stop_presenting is not blocked while nobody types.
  std::lock_guard guard(presenter_mutex);
  pending_keys.append(bytes, static_cast<size_t>(got));
  translate_keys(window);
}

// Standard input that is a pipe or a file holds the run's input: a person
// cannot type into it, so no window waits for keys instead.
bool input_is_data() {
  struct stat input{};
  return fstat(STDIN_FILENO, &input) == 0 && (S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode));
}

bool terminal_wanted() { return console_showing() == ConsoleShowing::kTerminal; }

}  // namespace

// The order decides: redirected input wins over the settings, then HEADLESS, then a desktop that
// was asked for and really starts, then the terminal.
ConsoleShowing console_showing() {
  if (input_is_data()) return ConsoleShowing::kNowhere;
  const char* setting = getenv("COBPLAT_CONSOLE");
  WindowShowing showing = window_showing_setting();
  if (showing == WindowShowing::kHeadless) return ConsoleShowing::kWindowState;
  // A program started on a terminal keeps its console there; the desktop
  // shows it when the setting asks for it.
  bool asked_for_screen = setting != nullptr && std::strcmp(setting, "SCREEN") == 0;
  // The presenter is tested last, since asking for it may load the screen library.
  if (showing == WindowShowing::kScreen && asked_for_screen && start_screen_presenter() != nullptr)
    return ConsoleShowing::kScreen;
  // Both are needed: keys come from one, rows go to the other.
  if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) return ConsoleShowing::kTerminal;
  return ConsoleShowing::kNowhere;
}

bool terminal_size(int* columns, int* rows) {
  if (!terminal_wanted()) return false;
  winsize size{};
  // A terminal may report a size of 0 when it does not know it; that counts as no answer.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  *columns = size.ws_col;
  *rows = size.ws_row;
  return true;
}

bool present_in_terminal(WindowHandle window) {
  std::lock_guard guard(presenter_mutex);
  // One window at a time: a second is refused until the first stops.
  if (presented.load() != nullptr || !is_window(window) || !terminal_wanted()) return false;
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  // Saved before the handlers are installed and the mode changes, so a signal from then on finds
  // the mode to restore.
  saved_mode = mode;
  mode_saved = true;
  // Exit functions pile up when registered again, so this is done once per process.
  static bool restore_registered = false;
  if (!restore_registered) {
    atexit(&restore_mode);
    restore_on_signals();
    restore_registered = true;
  }
  // Keys arrive one by one instead of by line, and the terminal does not echo them, since the
  // window draws its own text.
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // Enter stays a carriage return, and Ctrl+S and Ctrl+Q arrive as keys instead of pausing output.
  mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
  // read returns at once with what is there; the waiting is left to poll.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  presented.store(window);
  set_surface_observer(&observer);
  set_input_source(&read_terminal);
  put("\x1b[2J\x1b[H");
  return true;
}

void stop_presenting(WindowHandle window) {
  std::lock_guard guard(presenter_mutex);
  // A window that is not the presented one changes nothing, so this may be called for other
  // windows too.
  if (presented.load() != window || window == nullptr) return;
  int rows = 0;
  {
    std::lock_guard registry_guard(registry().mutex);
    if (live(window) != nullptr) rows = window->surface.rows;
  }
  // Cleared before the observer is removed, so a late change notice stops at its own check.
  presented.store(nullptr);
  set_surface_observer(nullptr);
  set_input_source(nullptr);
  // Half a sequence left here would be joined to the next window's first key.
  pending_keys.clear();
  // The shell goes on below the window's last row.
  put(cursor_to(rows, 0) + "\x1b[?25h");
  restore_mode();
}

}  // namespace platform::ui
