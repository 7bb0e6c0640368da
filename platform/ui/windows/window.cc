/*
 * Keeps window classes and windows in one registry and runs the message loop that drives them. A
 * posted message goes to the queue of the thread that owns the window; get_message takes it out
 * there, and dispatch_message leads through send_message to the class's procedure. Timer messages
 * are not queued: get_message makes them itself when nothing posted is waiting. The registry's
 * mutex is not recursive, so procedures and presenter calls run after it is released. A handle
 * proves nothing by itself; live checks it under the lock.
 */
#include "platform/ui/windows/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/os/processes/process.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/terminal_presenter.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {

// Built on first use and not deleted, so it stays usable while other static objects are
// constructed or destroyed.
Registry& registry() {
  static Registry* instance = new Registry();
  return *instance;
}

// Compares addresses without following the handle, so null or a handle to a freed window can be
// passed in. The result holds only while the caller keeps the mutex, as another thread may destroy
// the window afterwards.
Window* live(WindowHandle window) {
  for (const auto& known : registry().windows) {
    if (known.get() == window) return window;
  }
  return nullptr;
}

namespace {

// The caller holds the registry's mutex. Name and instance together are the key, so two instances
// can each have a class of the same name.
const WindowClass* find_class(std::u16string_view name, const void* instance) {
  for (const auto& known : registry().classes) {
    if (known->name == name && known->instance == instance) return known.get();
  }
  return nullptr;
}

void dispatch_to_window(const Message& message) { dispatch_message(message); }

// Posted window messages reach their procedures through the thread queue.
struct DispatcherInstaller {
  DispatcherInstaller() { platform::os::set_window_dispatcher(&dispatch_to_window); }
} installer;

// The next due timer of the calling thread's windows, as a message.
std::optional<Message> due_timer(std::chrono::steady_clock::time_point now,
                                 std::chrono::steady_clock::time_point* next_due) {
  std::lock_guard guard(registry().mutex);
  uint32_t thread = platform::os::thread_id();
  *next_due = std::chrono::steady_clock::time_point::max();
  // Windows are tried in creation order and the first due timer found wins, even if another has
  // been due longer. next_due is complete only when nothing was due, the one case in which
  // get_message reads it.
  for (const auto& window : registry().windows) {
    if (window->thread != thread) continue;
    for (Timer& timer : window->timers) {
      if (timer.due <= now) {
        // Counted from now, not from the missed due time, so a late timer does not fire in a
        // burst: a 100 ms timer found 250 ms late fires once and is next due 100 ms from now.
        timer.due = now + timer.period;
        return Message{kTimerMessage, timer.id, 0, window.get()};
      }
      *next_due = std::min(*next_due, timer.due);
    }
  }
  return std::nullopt;
}

}  // namespace

bool register_class(const WindowClass& window_class) {
  std::lock_guard guard(registry().mutex);
  // send_message calls the procedure without testing it, so a null one has to be stopped here.
  if (window_class.name.empty() || window_class.procedure == nullptr) return false;
  if (find_class(window_class.name, window_class.instance) != nullptr) return false;
  // The copy gets its own heap block because windows point at it, and its address must hold when
  // the vector grows.
  registry().classes.push_back(std::make_unique<WindowClass>(window_class));
  return true;
}

bool unregister_class(std::u16string_view name, const void* instance) {
  std::lock_guard guard(registry().mutex);
  auto& classes = registry().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if ((*it)->name != name || (*it)->instance != instance) continue;
    // Windows keep a bare pointer to their class, and send_message follows it to find the
    // procedure; erasing a class in use would leave them dangling.
    for (const auto& window : registry().windows) {
      if (window->window_class == it->get()) return false;  // still in use
    }
    classes.erase(it);
    return true;
  }
  return false;
}

bool class_registered(std::u16string_view name, const void* instance) {
  std::lock_guard guard(registry().mutex);
  return find_class(name, instance) != nullptr;
}

WindowHandle create_window(std::u16string_view class_name, std::u16string_view title, uint32_t style,
                           const void* instance) {
  // The first window brings the desktop's presenter in when there is one.
  start_screen_presenter();
  Window* window;
  {
    std::lock_guard guard(registry().mutex);
    const WindowClass* window_class = find_class(class_name, instance);
    if (window_class == nullptr) return nullptr;
    auto created = std::make_unique<Window>();
    created->window_class = window_class;
    created->title = std::u16string(title);
    created->style = style;
    created->thread = platform::os::thread_id();
    // Rounds the extra bytes up to whole 8-byte words: 12 bytes give (12 + 7) / 8 = 2 words, both
    // zero at first.
    created->words.assign(static_cast<size_t>(window_class->window_extra + 7) / 8, 0);
    if (style & kStyleSystemMenu) {
      created->system_menu = {kRestoreCommand, kMoveCommand, kSizeCommand, kMinimizeCommand, kMaximizeCommand,
                              kCloseCommand};
    }
    created->visible = (style & kStyleVisible) != 0;
    created->enabled = (style & kStyleDisabled) == 0;
    created->minimized = (style & kStyleMinimize) != 0;
    window = created.get();
    registry().windows.push_back(std::move(created));
  }
  // The window must be registered by now, or send_message would not find it. The procedure's
  // answer is ignored: it cannot stop the creation.
  send_message(window, kCreateMessage, 0, 0);
  notify_screen(window);
  return window;
}

bool destroy_window(WindowHandle window) {
  if (!is_window(window)) return false;
  // The window stays registered until the last step, so its procedure can still use the handle
  // while it handles the destroy message.
  send_message(window, kDestroyMessage, 0, 0);
  destroy_window_menu(window);
  stop_presenting(window);
  if (ScreenPresenter* shown = screen_presenter()) shown->window_destroyed(window);
  forget_focus_and_caret(window);
  std::lock_guard guard(registry().mutex);
  auto& windows = registry().windows;
  windows.erase(std::remove_if(windows.begin(), windows.end(), [&](const auto& known) { return known.get() == window; }),
                windows.end());
  return true;
}

bool is_window(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr;
}

// Runs the procedure directly on the calling thread, whichever thread owns the window;
// post_message is the way to reach the owner. A window that no longer exists gives 0, which also
// drops messages still queued when it was destroyed.
intptr_t send_message(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  // Here first carries a heap-allocated function whose ownership passes to this call. It is freed
  // even when the window is gone, so the same message must not be sent twice.
  if (message == kScreenActionMessage) {
    // The presenter's action, on the window's thread; dropped with the window.
    std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(first));
    if (is_window(window) && action && *action) (*action)();
    return 0;
  }
  WindowProcedure procedure;
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return 0;
    // Only the pointer is taken under the lock. Procedures call back into this layer, as
    // default_window_procedure does with destroy_window, and locking the mutex again on the same
    // thread would deadlock.
    procedure = window->window_class->procedure;
  }
  // The procedure may destroy the window, so after it the handle is passed on but not followed.
  intptr_t result = procedure(window, message, first, second);
  // What a message changed may show; the presenter looks again.
  notify_screen(window);
  return result;
}

namespace {

// Reads the owning thread under the lock and posts after releasing it. True means only that the
// message was handed on; the window may be gone when its turn comes.
bool post_to_window_thread(const Message& message) {
  uint32_t thread;
  {
    std::lock_guard guard(registry().mutex);
    if (live(static_cast<WindowHandle>(message.window)) == nullptr) return false;
    thread = static_cast<WindowHandle>(message.window)->thread;
  }
  platform::os::post_thread_message(thread, message);
  return true;
}

}  // namespace

bool post_message(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return post_to_window_thread({message, first, second, window});
}

bool post_key_message(WindowHandle window, uint32_t message, uintptr_t key_code, uint8_t modifiers) {
  return post_to_window_thread({message, key_code, 0, window, modifiers});
}

void post_quit_message(int exit_code) {
  platform::os::post_thread_message(platform::os::thread_id(), {kQuitMessage, static_cast<uintptr_t>(exit_code), 0});
}

namespace {
const Icon* set_own_icon(WindowHandle window, uintptr_t size, const Icon* icon);
}  // namespace

intptr_t default_window_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kCloseMessage:
      destroy_window(window);
      return 0;
    case kQueryEndSessionMessage:
    case kQueryOpenMessage:
      // Agreement is the default: show_window, for one, restores a minimized window unless its
      // procedure answers 0.
      return 1;
    case kSetIconMessage:
      return reinterpret_cast<intptr_t>(set_own_icon(window, first, reinterpret_cast<const Icon*>(second)));
    case kSystemCommandMessage:
      // The low four bits are masked off before comparing, so 0xF063 counts as kCloseCommand,
      // 0xF060. Closing goes through the close message, not straight to destroy_window, so the
      // window's procedure can refuse it.
      if ((first & 0xFFF0) == kCloseCommand) send_message(window, kCloseMessage, 0, 0);
      else if ((first & 0xFFF0) == kRestoreCommand) show_window(window, kRestore);
      else if ((first & 0xFFF0) == kMinimizeCommand) show_window(window, kMinimize);
      return 0;
    default:
      return 0;
  }
}

namespace {

// Messages looked at before their turn: they stay first in line.
thread_local std::optional<Message> looked_at;
// Loaded into a local before use, so the null test and the call see the same pointer even if
// another thread removes the source in between.
std::atomic<InputSource> input_source{nullptr};

// A message the thread takes from its queue: a key the user pressed hands
// on the keyboard state it was pressed with, as the key is handled now
// (later keys may already have come in behind it).
Message taken(Message message) {
  // A negative key_state means the message carries no keyboard state, and the current one is left
  // alone.
  if (message.key_state >= 0) set_keyboard_modifiers(static_cast<uint8_t>(message.key_state));
  return message;
}

std::optional<Message> take_posted() {
  // The exchange empties the slot, so a message that was looked at is delivered once.
  std::optional<Message> posted =
      looked_at ? std::exchange(looked_at, std::nullopt) : platform::os::peek_thread_message();
  if (posted) taken(*posted);
  return posted;
}

}  // namespace

void set_input_source(InputSource source) { input_source.store(source); }

void poll_input_source() {
  if (InputSource source = input_source.load()) source(0);
}

std::optional<Message> look_at_next_message() {
  // Moves the message from the queue into the thread's slot, so a second look gives the same one.
  // The keyboard state does not change until take_posted hands it on.
  if (!looked_at) looked_at = platform::os::peek_thread_message();
  return looked_at;
}

// Posted messages go first, then due timers, and only then does the thread wait. The quit message
// is still written to message, so the caller can read the exit code from its first value.
bool get_message(Message& message) {
  for (;;) {
    if (auto posted = take_posted()) {
      message = *posted;
      return message.message != kQuitMessage;
    }
    auto now = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point next_due;
    if (auto timer = due_timer(now, &next_due)) {
      message = *timer;
      return true;
    }
    // With a source installed the thread does not block on its queue. The source gets 50 ms, or 0
    // when a timer is pending so that its due time is not overslept, and the loop then starts
    // over.
    if (InputSource source = input_source.load()) {
      // The presenter's input arrives as posted messages.
      source(next_due == std::chrono::steady_clock::time_point::max() ? 50 : 0);
      continue;
    }
    if (next_due == std::chrono::steady_clock::time_point::max()) {
      message = taken(platform::os::wait_thread_message());
      return message.message != kQuitMessage;
    }
    // The cast rounds down, so one is added to wake no earlier than the due time: 2.7 ms left
    // gives a wait of 3 ms. Without it the last fraction of a millisecond would be spent in waits
    // of 0.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_due - now).count() + 1;
    if (auto posted = platform::os::wait_thread_message_for(static_cast<int32_t>(wait))) {
      message = taken(*posted);
      return message.message != kQuitMessage;
    }
  }
}

// Does not wait and sees posted messages only; due timers come out of get_message.
std::optional<Message> peek_message() { return take_posted(); }

intptr_t dispatch_message(const Message& message) {
  if (message.window == nullptr) return 0;
  return send_message(static_cast<WindowHandle>(message.window), message.message, message.first, message.second);
}

bool set_window_word(WindowHandle window, int offset, intptr_t value) {
  std::lock_guard guard(registry().mutex);
  // Offsets count bytes but must fall on a whole word: with two words, 0 and 8 are accepted, 4 and
  // 16 refused. live comes first because the last test reads the window.
  if (live(window) == nullptr || offset < 0 || offset % 8 != 0 || static_cast<size_t>(offset / 8) >= window->words.size()) {
    return false;
  }
  window->words[static_cast<size_t>(offset / 8)] = value;
  return true;
}

intptr_t window_word(WindowHandle window, int offset) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr || offset < 0 || offset % 8 != 0 || static_cast<size_t>(offset / 8) >= window->words.size()) {
    return 0;
  }
  return window->words[static_cast<size_t>(offset / 8)];
}

std::u16string window_title(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) ? window->title : std::u16string();
}

Icon window_icon(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return {};
  if (window->big_icon != nullptr) return *window->big_icon;
  if (window->small_icon != nullptr) return *window->small_icon;
  return window->window_class->icon;
}

namespace {

// The window's own icon of one size; the one it had before.
const Icon* set_own_icon(WindowHandle window, uintptr_t size, const Icon* icon) {
  const Icon* before = nullptr;
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return nullptr;
    // Any size other than kBigIcon means the small icon. Only the pointer is stored, so the icon
    // itself must stay valid while it is set.
    const Icon*& own = size == kBigIcon ? window->big_icon : window->small_icon;
    before = std::exchange(own, icon);
  }
  notify_screen(window);
  return before;
}

}  // namespace

bool show_window(WindowHandle window, int command) {
  if (!is_window(window)) return false;
  bool was_visible = is_visible(window);
  switch (command) {
    case kHide:
      window->visible = false;
      break;
    case kShowMinimized:
    case kMinimize:
    case kShowMinimizedNoActivate:
      window->visible = true;
      window->minimized = true;
      break;
    case kShowNormal:
    case kRestore:
      // A minimized window is asked whether it may be restored.
      if (window->minimized && send_message(window, kQueryOpenMessage, 0, 0) == 0) {
        // The procedure refused: the window is shown but stays minimized.
        window->visible = true;
        break;
      }
      window->visible = true;
      window->minimized = false;
      break;
    default:
      // Other commands show the window without changing whether it is minimized.
      window->visible = true;
      break;
  }
  notify_screen(window);
  return was_visible;
}

// Read under the lock: a presenter asks from its own thread while the
// owner may destroy the window.
bool is_minimized(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr && window->minimized;
}
bool is_visible(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr && window->visible;
}

std::vector<uint32_t> system_menu(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) ? window->system_menu : std::vector<uint32_t>();
}

bool remove_system_menu_item(WindowHandle window, uint32_t command) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return false;
  auto& menu = window->system_menu;
  auto found = std::find(menu.begin(), menu.end(), command);
  if (found == menu.end()) return false;
  menu.erase(found);
  return true;
}

uintptr_t set_timer(WindowHandle window, uintptr_t id, uint32_t milliseconds) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return 0;
  auto period = std::chrono::milliseconds(milliseconds);
  // An id already used on this window restarts that timer with the new period instead of adding a
  // second one. Either way the first message is due one full period from now.
  for (Timer& timer : window->timers) {
    if (timer.id == id) {
      timer = {id, period, std::chrono::steady_clock::now() + period};
      return id;
    }
  }
  window->timers.push_back({id, period, std::chrono::steady_clock::now() + period});
  return id;
}

bool kill_timer(WindowHandle window, uintptr_t id) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return false;
  auto& timers = window->timers;
  auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) { return timer.id == id; });
  if (found == timers.end()) return false;
  // Timer messages are made on demand, so none of this timer's is left in the queue to arrive
  // later.
  timers.erase(found);
  return true;
}

// Matches by name alone, so same-named classes of different instances are all included. The
// handles do not keep their windows alive once the lock is released.
std::vector<WindowHandle> windows_of_class(std::u16string_view class_name) {
  std::lock_guard guard(registry().mutex);
  std::vector<WindowHandle> found;
  for (const auto& window : registry().windows) {
    if (window->window_class->name == class_name) found.push_back(window.get());
  }
  return found;
}

}  // namespace platform::ui
