// The console window's procedure (QTR1WCNP): painting, focus and caret, the
// Close box, the scroll bar, and every character that reaches the window:
// while a read waits, typed characters first go into the input (with Enter
// ending it and Backspace taking back the last character), then everything
// is echoed on the screen.

#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box.h"
#include "platform/ui/windows/window.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/console/console_window.h"
#include "runtime/core/console/console_ymk.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::ui::WindowHandle;

constexpr uint16_t kCloseQuestion = 86;
constexpr uintptr_t kExecuteKey = 0x2B;

WindowHandle handle(CONSOLE_WINDOW* console) { return static_cast<WindowHandle>(console->window); }
bool wide(const CONSOLE_WINDOW* console) { return (console->mode & CONSOLE_MODE_WIDE) != 0; }
bool high_surrogate(uint16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool low_surrogate(uint16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The next message when it is a character for this window.
std::optional<uint16_t> waiting_character(CONSOLE_WINDOW* console) {
  auto next = platform::ui::look_at_next_message();
  if (!next || next->message != platform::ui::kCharMessage || next->window != console->window) return std::nullopt;
  return static_cast<uint16_t>(next->first);
}

void end_input(CONSOLE_WINDOW* console) {
  platform::ui::post_message(handle(console), platform::ui::kUserMessage, 0, 0);
}

// Whether the input typed so far fills the receiving field, in the
// program's code.
bool field_filled(CONSOLE_WINDOW* console) {
  if (!wide(console)) return console->input_length >= console->input_capacity;
  std::u16string typed(static_cast<const char16_t*>(console->input_buffer), console->input_length / 2);
  size_t length = 0;
  if (console->mode & CONSOLE_MODE_UNICODE_PROGRAM) {
    auto utf8 = platform::os::utf16_to_utf8(typed);
    if (!utf8) conversion_failed(console->rcb->pcb, 0);
    length = utf8->size();
  } else {
    length = to_ansi_with_default(typed, '_').size();
  }
  return length >= static_cast<size_t>(console->input_capacity / 2);
}

// Enter: ends the input, or, when the field must be filled first, only
// moves to the next line.
void enter(CONSOLE_WINDOW* console) {
  if (console->read_flags & CONSOLE_ENTER_ENDS) {
    end_input(console);
    console->read_flags = 0;
  } else if (console->completion == nullptr || field_filled(console)) {
    end_input(console);
  }
}

// The keys every input step treats alike: some are dropped entirely (no
// echo either), Enter may end the input.
enum class KeyKind { kDropped, kEnter, kOther };
KeyKind common_key(CONSOLE_WINDOW* console, uint16_t unit) {
  switch (unit) {
    case 2: case 3: case 10: case 27: case 127:
      return KeyKind::kDropped;
    case 13:
      enter(console);
      return KeyKind::kEnter;
    default:
      return KeyKind::kOther;
  }
}

// The input step of a wide window; false when the character is dropped
// entirely.
bool take_wide_input(CONSOLE_WINDOW* console, uint16_t unit) {
  auto* input = static_cast<char16_t*>(console->input_buffer);
  if (KeyKind kind = common_key(console, unit); kind != KeyKind::kOther) return kind == KeyKind::kEnter;
  switch (unit) {
    case 8: {
      if (console->input_length == 0) return false;
      size_t units = console->input_length / 2;
      size_t removed = units >= 2 && low_surrogate(input[units - 1]) ? 2 : 1;
      for (size_t i = units - removed; i < units; ++i) input[i] = u' ';
      console->input_length = static_cast<uint16_t>((units - removed) * 2);
      return true;
    }
    default:
      if (console->input_length < console->input_capacity) {
        input[console->input_length / 2] = unit;
        console->input_length += 2;
        auto next = high_surrogate(unit) ? waiting_character(console) : std::nullopt;
        if (next && console->input_length < console->input_capacity) {
          input[console->input_length / 2] = *next;
          console->input_length += 2;
        }
      }
      return true;
  }
}

// The input step of an ANSI window: bytes typed past the field are counted
// (echoed, not stored) so that Backspace takes them back first.
bool take_ansi_input(CONSOLE_WINDOW* console, uint16_t unit) {
  auto* input = static_cast<unsigned char*>(console->input_buffer);
  if (KeyKind kind = common_key(console, unit); kind != KeyKind::kOther) return kind == KeyKind::kEnter;
  switch (unit) {
    case 8: {
      if (console->input_length == 0) return false;
      // The last character: both bytes of a double-byte character.
      uint16_t last_start = 0;
      for (uint16_t at = 0; at < console->input_length;) {
        last_start = at;
        bool pair = at < console->input_capacity && lead_byte(console->rcb->pcb, input[at]) &&
                    at + 1 < console->input_length;
        at = static_cast<uint16_t>(at + (pair ? 2 : 1));
      }
      for (uint16_t at = last_start; at < console->input_length && at < console->input_capacity; ++at) input[at] = ' ';
      console->input_length = last_start;
      return true;
    }
    default:
      if (console->input_length < console->input_capacity) input[console->input_length] = static_cast<unsigned char>(unit);
      ++console->input_length;
      return true;
  }
}

// A character of a window under the maker's code set.
void ymk_character(CONSOLE_WINDOW* console, uint16_t unit) {
  auto byte = static_cast<uint8_t>(unit);
  if (console->writing) {
    ymk_written_byte(console, byte);
    return;
  }
  KeyKind kind = common_key(console, unit);
  if (kind == KeyKind::kDropped) return;
  if (kind == KeyKind::kOther && unit == 8) {
    // A held lead byte goes first; otherwise the last character typed.
    bool held = console->double_byte_pending != 0;
    console->double_byte_pending = 0;
    if (held || !ymk_take_back(console)) return;
  }
  if (kind == KeyKind::kEnter || unit == 8) {
    echo_character(console, &unit, 1);
    return;
  }
  ymk_typed_byte(console, byte);
}

void character(CONSOLE_WINDOW* console, uint16_t unit) {
  if (!console->reading && !console->writing) return;
  if (ymk_console(console)) {
    ymk_character(console, unit);
    return;
  }
  if (console->reading && !console->writing) {
    bool kept = wide(console) ? take_wide_input(console, unit) : take_ansi_input(console, unit);
    if (!kept) return;
  }
  uint16_t units[2] = {unit, 0};
  int count = 1;
  if (wide(console)) {
    if (high_surrogate(unit) && waiting_character(console)) {
      units[1] = static_cast<uint16_t>(platform::ui::peek_message()->first);
      count = 2;
    }
  } else if (console->double_byte_pending != 0) {
    units[0] = static_cast<uint16_t>(console->double_byte_pending & 0xFF);
    units[1] = unit;
    count = 2;
    console->double_byte_pending = 0;
  } else if (unit > 0x20 && lead_byte(console->rcb->pcb, static_cast<unsigned char>(unit))) {
    console->double_byte_pending = static_cast<uint16_t>(0x100 | unit);
    return;
  }
  echo_character(console, units, count);
}

// Moves the top line to scroll position `target` and repaints.
void scroll_to(CONSOLE_WINDOW* console, int target) {
  while (console->scroll_position > target) {
    console->top_line = console->top_line->previous;
    --console->scroll_position;
  }
  while (console->scroll_position < target) {
    console->top_line = console->top_line->next;
    ++console->scroll_position;
  }
  platform::ui::set_scroll_position(handle(console), console->scroll_position);
  platform::ui::invalidate(handle(console));
  platform::ui::update_window(handle(console));
}

void scroll(CONSOLE_WINDOW* console, uintptr_t request) {
  if (console->reading) platform::ui::hide_caret(handle(console));
  int page = (console->rows + 1) / 2;
  int position = console->scroll_position;
  int history = console->history_size;
  switch (request & 0xFFFF) {
    case 0:
      if (position > 0) scroll_to(console, position - 1);
      break;
    case 1:
      if (position < history) scroll_to(console, position + 1);
      break;
    case 2:
      if (position > 0) scroll_to(console, std::max(position - page, 0));
      break;
    case 3:
      if (position < history) scroll_to(console, std::min(position + page, history));
      break;
    case 4:
    case 5: {
      int thumb = static_cast<int>((request >> 16) & 0xFFFF);
      if (history > 0 && thumb <= history) scroll_to(console, thumb);
      break;
    }
    case 6:
      scroll_to(console, 0);
      break;
    case 7:
      scroll_to(console, history);
      break;
    default:
      break;
  }
  place_caret(console);
  if (console->reading) platform::ui::show_caret(handle(console));
}

void ask_to_close(CONSOLE_WINDOW* console) {
  PCB* pcb = console->rcb->pcb;
  auto answer = platform::os::message_box(runtime_text(pcb, kCloseQuestion), console_caption(console, " : "),
                                          {platform::os::BoxButtons::kYesNo, platform::os::BoxIcon::kWarning, true});
  if (answer == platform::os::BoxAnswer::kYes) abnormal_end(pcb, 0, 255);
}

}  // namespace
}  // namespace runcore

intptr_t QTR1WCNP(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  using namespace runcore;
  namespace ui = platform::ui;
  auto* handle = static_cast<ui::WindowHandle>(window);
  CONSOLE_WINDOW* console = console_of(window);
  if (console == nullptr) return ui::default_window_procedure(handle, message, first, second);
  switch (message) {
    case ui::kPaintMessage:
      paint(console);
      return 0;
    case ui::kSetFocusMessage:
      ui::create_caret(handle, console->char_width, console->char_height);
      place_caret(console);
      if (console->reading) ui::show_caret(handle);
      return 0;
    case ui::kKillFocusMessage:
      ui::destroy_caret();
      return 0;
    case ui::kCloseMessage:
      ask_to_close(console);
      return 0;
    case ui::kCharMessage:
      character(console, static_cast<uint16_t>(first));
      return 0;
    case ui::kKeyUpMessage:
      if (first == kExecuteKey) character(console, 13);
      return 0;
    case ui::kVerticalScrollMessage:
      scroll(console, first);
      return 0;
    default:
      return ui::default_window_procedure(handle, message, first, second);
  }
}
