// Windows without a desktop: classes, windows with their extra words, show
// states, system menus, messages sent and posted, the thread's message loop
// and timers. Everything the run-time's windows rely on is kept as state
// that tests can drive by sending and posting messages and can inspect; a
// presenter may later show the same windows on a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/threads/thread_messages.h"

namespace platform::ui {

struct Window;
using WindowHandle = Window*;
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
using Message = platform::os::ThreadMessage;

// Messages the run-time's windows handle.
inline constexpr uint32_t kCreateMessage = 0x0001;
inline constexpr uint32_t kDestroyMessage = 0x0002;
inline constexpr uint32_t kCloseMessage = 0x0010;
inline constexpr uint32_t kQueryEndSessionMessage = 0x0011;
inline constexpr uint32_t kQuitMessage = platform::os::kQuitMessage;
inline constexpr uint32_t kQueryOpenMessage = 0x0013;
inline constexpr uint32_t kSystemCommandMessage = 0x0112;
inline constexpr uint32_t kTimerMessage = 0x0113;
inline constexpr uint32_t kSetFocusMessage = 0x0007;
inline constexpr uint32_t kKillFocusMessage = 0x0008;
inline constexpr uint32_t kPaintMessage = 0x000F;
inline constexpr uint32_t kSizeMessage = 0x0005;         // second: client width | height << 16
inline constexpr uint32_t kKeyDownMessage = 0x0100;
inline constexpr uint32_t kSystemKeyDownMessage = 0x0104;  // a key pressed with Alt; first: the key code
inline constexpr uint32_t kKeyUpMessage = 0x0101;
inline constexpr uint32_t kCharMessage = 0x0102;
inline constexpr uint32_t kVerticalScrollMessage = 0x0115;
inline constexpr uint32_t kUserMessage = 0x0400;
// A window's own icon: first kBigIcon or kSmallIcon, second the icon (a
// `const Icon*` the program keeps while the window lives; null takes it
// away); the result is the icon set before. kQueryDragIconMessage asks a
// window for the icon it shows while minimised (null: none of its own).
inline constexpr uint32_t kSetIconMessage = 0x0080;
inline constexpr uint32_t kQueryDragIconMessage = 0x0037;
inline constexpr uintptr_t kSmallIcon = 0;
inline constexpr uintptr_t kBigIcon = 1;
// A control's font: first a `const WindowFont*` (copied; null: the
// dialog's font again), second whether it is drawn again at once. The get
// message answers the font in force (a `const WindowFont*`, null for the
// layer's own).
inline constexpr uint32_t kSetFontMessage = 0x0030;
inline constexpr uint32_t kGetFontMessage = 0x0031;

// Window styles.
inline constexpr uint32_t kStyleMinimize = 0x20000000;
inline constexpr uint32_t kStyleVisible = 0x10000000;
inline constexpr uint32_t kStyleDisabled = 0x08000000;   // starts disabled
inline constexpr uint32_t kStyleSystemMenu = 0x00080000;
inline constexpr uint32_t kStyleCaption = 0x00C00000;
inline constexpr uint32_t kStyleVerticalScroll = 0x00200000;
inline constexpr uint32_t kStyleMinimizeBox = 0x00020000;

// Show commands.
inline constexpr int kHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kMinimize = 6;
inline constexpr int kShowMinimizedNoActivate = 7;
inline constexpr int kRestore = 9;

// System menu commands.
inline constexpr uint32_t kSizeCommand = 0xF000;
inline constexpr uint32_t kMoveCommand = 0xF010;
inline constexpr uint32_t kMinimizeCommand = 0xF020;
inline constexpr uint32_t kMaximizeCommand = 0xF030;
inline constexpr uint32_t kCloseCommand = 0xF060;
inline constexpr uint32_t kRestoreCommand = 0xF120;

// An icon's picture as its program's resource holds it: `height` rows of
// `width` characters, each the key of a colour of the palette; a key the
// palette lacks is a transparent pixel.
struct IconColour {
  char key;
  uint32_t rgb;  // 0xRRGGBB
};
struct IconImage {
  int width = 0;
  int height = 0;
  const IconColour* palette = nullptr;
  size_t colours = 0;
  const char* const* rows = nullptr;
};

// Which icon a class or window shows: a named icon of a module (with its
// picture when the module holds one), or the system's application icon.
struct Icon {
  const void* module = nullptr;
  std::string name;
  bool system_application = true;
  const IconImage* image = nullptr;
};

// A font a program gives a control (or a dialog template gives all of its
// controls): a face and a character height in pixels (0: the layer's own).
struct WindowFont {
  std::u16string face;
  int32_t height = 0;
  bool fixed_pitch = false;
  bool operator==(const WindowFont&) const = default;
};

struct WindowClass {
  std::u16string name;
  WindowProcedure procedure = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  const void* instance = nullptr;
  Icon icon;
};

// False (and nothing registered) when a class of that name and instance exists.
bool register_class(const WindowClass& window_class);
bool unregister_class(std::u16string_view name, const void* instance);
bool class_registered(std::u16string_view name, const void* instance);

// Null when the class does not exist. The window belongs to the calling
// thread and receives the create message before this returns.
WindowHandle create_window(std::u16string_view class_name, std::u16string_view title, uint32_t style,
                           const void* instance);
bool destroy_window(WindowHandle window);
bool is_window(WindowHandle window);

intptr_t send_message(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
bool post_message(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
// post_message for a key the user pressed with `modifiers` held (as
// accelerators.h has them): the thread's keyboard state becomes those when
// its loop takes this message, however many later keys came in by then.
bool post_key_message(WindowHandle window, uint32_t message, uintptr_t key_code, uint8_t modifiers);
void post_quit_message(int exit_code);
// What a window does with the messages its procedure does not handle.
intptr_t default_window_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

// The calling thread's next message, waiting for one (timers included);
// false for the quit message.
bool get_message(Message& message);
std::optional<Message> peek_message();
// A source of input a presenter installs (the terminal's keys): while a
// thread waits for a message it is asked to post what arrives within the
// milliseconds given. Null removes it.
using InputSource = void (*)(int32_t milliseconds);
void set_input_source(InputSource source);
// Asks the input source for what has arrived, without waiting: a program
// busy with long work (a print) lets its dialogs' input in this way before
// it peeks at its messages.
void poll_input_source();
// The calling thread's next message, left in its place.
std::optional<Message> look_at_next_message();
intptr_t dispatch_message(const Message& message);

// Extra bytes of the window, read and written as pointer-sized words.
bool set_window_word(WindowHandle window, int offset, intptr_t value);
intptr_t window_word(WindowHandle window, int offset);

std::u16string window_title(WindowHandle window);
// The icon the window shows: its own (kSetIconMessage; the big one before
// the small one), else its class's.
Icon window_icon(WindowHandle window);
bool show_window(WindowHandle window, int command);
bool is_minimized(WindowHandle window);
bool is_visible(WindowHandle window);

std::vector<uint32_t> system_menu(WindowHandle window);
bool remove_system_menu_item(WindowHandle window, uint32_t command);

uintptr_t set_timer(WindowHandle window, uintptr_t id, uint32_t milliseconds);
bool kill_timer(WindowHandle window, uintptr_t id);

// Where a window lies on the screen, in pixels.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// Moves a window and sets its outer size; its client area is what remains
// inside the caption, the frame and the vertical scroll bar its style has.
bool set_window_rect(WindowHandle window, const Rect& rect);
Rect window_rect(WindowHandle window);
Rect client_rect(WindowHandle window);

// The window's vertical scroll bar.
struct ScrollBar {
  int minimum = 0;
  int maximum = 0;
  int position = 0;
};
bool set_scroll_range(WindowHandle window, int minimum, int maximum);
bool set_scroll_position(WindowHandle window, int position);
ScrollBar scroll_bar(WindowHandle window);

// A system menu item shown grayed: it stays in the menu but cannot be chosen.
bool gray_system_menu_item(WindowHandle window, uint32_t command);
bool system_menu_item_grayed(WindowHandle window, uint32_t command);

// The keyboard focus of the calling thread: the window losing it gets the
// kill-focus message, the window taking it the set-focus message.
WindowHandle set_focus(WindowHandle window);
WindowHandle focus();

// The calling thread's caret: one at a time, in a window, in pixels.
struct Caret {
  WindowHandle window = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
};
bool create_caret(WindowHandle window, int width, int height);
bool destroy_caret();
bool set_caret_position(int x, int y);
bool show_caret(WindowHandle window);
bool hide_caret(WindowHandle window);
Caret caret();

// Painting: an invalidated window gets the paint message at its next update.
bool invalidate(WindowHandle window);
bool update_window(WindowHandle window);

// The windows of a class, for tests and presenters.
std::vector<WindowHandle> windows_of_class(std::u16string_view class_name);

}  // namespace platform::ui
