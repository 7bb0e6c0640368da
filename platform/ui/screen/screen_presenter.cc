/*
 * Decides where windows are seen, loads the screen library at most once and passes the window
 * layer's news on to its presenter. Callers that only report or measure use screen_presenter,
 * which never starts anything, while message boxes and unanswered dialogs go through
 * start_screen_presenter. The functions at the end let another thread read window data under the
 * registry lock.
 */
#include "platform/ui/screen/screen_presenter.h"

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/settings.h"
#include "platform/os/threads/thread_messages.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {
namespace {

// Stored with release and read with acquire, so a thread that sees the pointer also sees the
// presenter fully built.
std::atomic<ScreenPresenter*> presenter{nullptr};

// The screen library's one entry: a presenter on the display the
// environment names, or null when none opens.
using OpenScreen = ScreenPresenter* (*)();
constexpr char kScreenLibrary[] = "platform_screen";
constexpr char kOpenScreenEntry[] = "cobplat_open_screen";

bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::optional<platform::os::BoxAnswer> box_on_screen(std::string_view text, std::string_view caption,
                                                     platform::os::BoxStyle style) {
  ScreenPresenter* shown = start_screen_presenter();
  // No value tells the caller that no desktop took the box, which differs from a button the person
  // chose.
  if (shown == nullptr) return std::nullopt;
  return shown->message_box(text, caption, style);
}

// Message boxes of the process reach the desktop once this library is in it.
struct BoxPresenterInstaller {
  // Runs during static initialization, so it only hands over a function pointer; the presenter
  // itself waits for the first box.
  BoxPresenterInstaller() { platform::os::set_box_presenter(&box_on_screen); }
} box_installer;

}  // namespace

WindowShowing window_showing_setting() {
  const char* setting = getenv("COBPLAT_CONSOLE");
  if (setting != nullptr && std::strcmp(setting, "HEADLESS") == 0) return WindowShowing::kHeadless;
  if (setting != nullptr && std::strcmp(setting, "TERMINAL") == 0) return WindowShowing::kTerminal;
  // Other values, SCREEN included, end here and still need a display.
  return display_named() ? WindowShowing::kScreen : WindowShowing::kTerminal;
}

ScreenPresenter* screen_presenter() { return presenter.load(std::memory_order_acquire); }

ScreenPresenter* start_screen_presenter() {
  static std::once_flag once;
  // A failed attempt is final too: with no display, library or entry the pointer stays null and
  // later calls return null without trying again.
  std::call_once(once, [] {
    if (window_showing_setting() != WindowShowing::kScreen) return;
    uint32_t error = 0;
    platform::os::LibraryHandle library =
        platform::os::load_installed_library(kScreenLibrary, reinterpret_cast<const void*>(&start_screen_presenter),
                                             &error);
    if (library == nullptr) return;
    auto open = platform::os::find_entry<OpenScreen>(library, kOpenScreenEntry);
    // The library stays loaded for the process: its thread runs until exit.
    if (open != nullptr) presenter.store(open(), std::memory_order_release);
  });
  return screen_presenter();
}

ScreenPresenter* presenter_for_unanswered(std::string_view answer_setting) {
  if (platform::os::setting(answer_setting).has_value()) return nullptr;
  return start_screen_presenter();
}

void notify_screen(WindowHandle window) {
  if (ScreenPresenter* shown = screen_presenter(); shown != nullptr && window != nullptr) shown->window_changed(window);
}

int shown_tool_bar_height(WindowHandle dialog, int width) {
  ScreenPresenter* shown = screen_presenter();
  return shown != nullptr && dialog != nullptr ? shown->tool_bar_height(dialog, width) : 0;
}

bool run_on_window_thread(WindowHandle window, std::function<void()> action) {
  // The posted message carries a bare pointer, so ownership passes to its receiver only when
  // posting succeeds. Otherwise the action is deleted here.
  auto* owned = new std::function<void()>(std::move(action));
  if (post_message(window, kScreenActionMessage, reinterpret_cast<uintptr_t>(owned), 0)) return true;
  delete owned;
  return false;
}

uint32_t window_thread(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  // The handle is a plain pointer, so live must confirm it before it is followed, and the lock
  // must cover both steps.
  return live(window) != nullptr ? window->thread : 0;
}

uint32_t window_style(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr ? window->style : 0;
}

// The list is a snapshot: a window in it may be gone once the lock is released, so check a handle
// before following it.
std::vector<WindowHandle> all_windows() {
  std::lock_guard guard(registry().mutex);
  std::vector<WindowHandle> windows;
  windows.reserve(registry().windows.size());
  for (const auto& window : registry().windows) windows.push_back(window.get());
  return windows;
}

}  // namespace platform::ui
