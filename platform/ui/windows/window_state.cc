// A window's place, scroll bar, grayed menu items and painting state, and the
// calling thread's focus and caret.

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/os/processes/process.h"
#include "platform/ui/screen/screen_presenter.h"

#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {
namespace {

// Belongs to the calling thread and is read without a lock; other threads see only the copy that
// publish_input() stores.
thread_local WindowHandle focused = nullptr;
thread_local Caret thread_caret;

// Each thread's focus and caret as a presenter on another thread reads them.
struct PublishedInput {
  WindowHandle focused = nullptr;
  Caret caret;
};
std::mutex published_mutex;
// The caller holds published_mutex for as long as it uses the returned map. The table is allocated
// once and not deleted, so it stays usable while static objects are being destroyed.
std::map<uint32_t, PublishedInput>& published() {
  static auto* table = new std::map<uint32_t, PublishedInput>();
  return *table;
}

void publish_input() {
  {
    // The lock ends with this block, before notify_screen(), so code reached from there can take
    // published_mutex to read the new focus and caret.
    std::lock_guard guard(published_mutex);
    published()[platform::os::thread_id()] = {focused, thread_caret};
  }
  notify_screen(thread_caret.window);
  notify_screen(focused);
}

// Runs `use` on the window under the registry lock. For a window that does not exist the answer is
// a value-initialized result: false, an empty Rect or a default ScrollBar. The callbacks stay
// short and leave messages and screen notices to their callers, after the lock is released.
template <typename Use>
auto with_window(WindowHandle window, Use&& use) -> decltype(use(*window)) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return {};
  return use(*window);
}

void tell_caret() {
  publish_input();
  if (SurfaceObserver* observer = surface_observer(); observer != nullptr && thread_caret.window != nullptr) {
    observer->caret_changed(thread_caret.window);
  }
}

}  // namespace

Rect client_of(const Window* window) {
  Rect client{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  // The caption counts only when all bits of kStyleCaption are set; a window with just some of
  // them loses no frame or caption space.
  if ((window->style & kStyleCaption) == kStyleCaption) {
    client.right -= 2 * system_metric(Metric::kFrameWidth);
    client.bottom -= 2 * system_metric(Metric::kFrameHeight) + system_metric(Metric::kCaptionHeight);
  }
  if (window->style & kStyleVerticalScroll) client.right -= system_metric(Metric::kVerticalScrollWidth);
  client.right = std::max(client.right, 0);
  client.bottom = std::max(client.bottom, 0);
  return client;
}

// Whole cells only: a client area 645 pixels wide with 8-pixel cells gives 80 columns, and the
// remaining 5 pixels hold no text. Callers run it after each change of the rectangle, so the
// surface keeps matching the client area.
void fit_surface(Window* window) {
  Rect client = client_of(window);
  TextSurface& surface = window->surface;
  surface.resize(client.right / surface.cell_width, client.bottom / surface.cell_height);
}

// Touches the calling thread's state only and sends no kKillFocusMessage. The published copy is
// rewritten so that other threads stop seeing the handle.
void forget_focus_and_caret(WindowHandle window) {
  if (focused == window) focused = nullptr;
  if (thread_caret.window == window) thread_caret = Caret{};
  std::lock_guard guard(published_mutex);
  published()[platform::os::thread_id()] = {focused, thread_caret};
}

WindowHandle focus_of_thread(uint32_t thread) {
  std::lock_guard guard(published_mutex);
  auto found = published().find(thread);
  return found == published().end() ? nullptr : found->second.focused;
}

Caret caret_of_thread(uint32_t thread) {
  std::lock_guard guard(published_mutex);
  auto found = published().find(thread);
  return found == published().end() ? Caret{} : found->second.caret;
}

bool set_window_rect(WindowHandle window, const Rect& rect) {
  bool set = with_window(window, [&](Window& w) {
    w.rect = rect;
    fit_surface(&w);
    return true;
  });
  notify_screen(window);
  return set;
}

Rect window_rect(WindowHandle window) {
  return with_window(window, [](Window& w) { return w.rect; });
}

Rect client_rect(WindowHandle window) {
  return with_window(window, [](Window& w) { return client_of(&w); });
}

bool set_scroll_range(WindowHandle window, int minimum, int maximum) {
  bool set = with_window(window, [&](Window& w) {
    w.scroll_bar.minimum = minimum;
    w.scroll_bar.maximum = maximum;
    // std::clamp needs its low bound not above its high one, so a reversed range shrinks to its
    // minimum: 5 to 2 puts the position at 5.
    w.scroll_bar.position = std::clamp(w.scroll_bar.position, minimum, std::max(minimum, maximum));
    return true;
  });
  notify_screen(window);
  return set;
}

bool set_scroll_position(WindowHandle window, int position) {
  bool set = with_window(window, [&](Window& w) {
    w.scroll_bar.position = std::clamp(position, w.scroll_bar.minimum, std::max(w.scroll_bar.minimum, w.scroll_bar.maximum));
    return true;
  });
  notify_screen(window);
  return set;
}

ScrollBar scroll_bar(WindowHandle window) {
  return with_window(window, [](Window& w) { return w.scroll_bar; });
}

bool gray_system_menu_item(WindowHandle window, uint32_t command) {
  return with_window(window, [&](Window& w) {
    // Only a command that the window's system menu holds can be grayed; false means either no such
    // command or no such window.
    if (std::find(w.system_menu.begin(), w.system_menu.end(), command) == w.system_menu.end()) return false;
    w.grayed_menu_items.push_back(command);
    return true;
  });
}

bool system_menu_item_grayed(WindowHandle window, uint32_t command) {
  return with_window(window, [&](Window& w) {
    return std::find(w.grayed_menu_items.begin(), w.grayed_menu_items.end(), command) != w.grayed_menu_items.end();
  });
}

WindowHandle set_focus(WindowHandle window) {
  WindowHandle previous = focused;
  // Setting the same window again, or one that does not exist, changes nothing and sends no
  // message.
  if (window == previous || (window != nullptr && !is_window(window))) return previous;
  focused = window;
  // The new focus is stored and published before any message goes out, so a handler that asks
  // focus() already gets the new window. The loser is told first, and each message carries the
  // other window's handle.
  publish_input();
  if (previous != nullptr) send_message(previous, kKillFocusMessage, reinterpret_cast<uintptr_t>(window), 0);
  if (window != nullptr) send_message(window, kSetFocusMessage, reinterpret_cast<uintptr_t>(previous), 0);
  return previous;
}

WindowHandle focus() {
  // A window may have gone since it took the focus, so the stored handle is tested at each
  // question.
  if (focused != nullptr && !is_window(focused)) focused = nullptr;
  return focused;
}

bool create_caret(WindowHandle window, int width, int height) {
  if (!is_window(window)) return false;
  // Replaces any caret the thread already has. The new one starts hidden at 0, 0 and needs
  // show_caret() to appear.
  thread_caret = {window, 0, 0, width, height, false};
  tell_caret();
  return true;
}

bool destroy_caret() {
  if (thread_caret.window == nullptr) return false;
  thread_caret.visible = false;
  // Goes before the reset, because tell_caret() reaches the observer only while the caret still
  // names its window.
  tell_caret();
  thread_caret = Caret{};
  return true;
}

bool set_caret_position(int x, int y) {
  if (thread_caret.window == nullptr) return false;
  thread_caret.x = x;
  thread_caret.y = y;
  tell_caret();
  return true;
}

bool show_caret(WindowHandle window) {
  if (thread_caret.window == nullptr || thread_caret.window != window) return false;
  // Visibility is a plain flag and not a count: one show_caret() undoes any number of hide_caret()
  // calls.
  thread_caret.visible = true;
  tell_caret();
  return true;
}

bool hide_caret(WindowHandle window) {
  if (thread_caret.window == nullptr || thread_caret.window != window) return false;
  thread_caret.visible = false;
  tell_caret();
  return true;
}

Caret caret() { return thread_caret; }

bool invalidate(WindowHandle window) {
  return with_window(window, [](Window& w) {
    w.needs_paint = true;
    return true;
  });
}

bool update_window(WindowHandle window) {
  bool paint = with_window(window, [](Window& w) {
    // The flag is taken and cleared under the lock, before the paint message is sent. An
    // invalidate() made while the window paints therefore sets it again and is served by the next
    // update.
    bool due = w.needs_paint;
    w.needs_paint = false;
    return due;
  });
  if (paint) send_message(window, kPaintMessage, 0, 0);
  notify_screen(window);
  // Asked last, since the paint handler may have destroyed the window.
  return is_window(window);
}

}  // namespace platform::ui
