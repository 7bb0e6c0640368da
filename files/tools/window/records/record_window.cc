#include "files/tools/window/records/record_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/program_state.h"
#include "files/tools/window/records/record_menu.h"
#include "files/tools/window/records/record_operations.h"
#include "files/tools/window/records/record_painting.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/records/record_view.h"
#include "files/tools/window/records/record_window_actions.h"
#include "files/tools/window/records/record_window_effects.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/process.h"
#include "platform/os/threads/thread_messages.h"
#include "platform/ui/windows/beep.h"
#include "platform/ui/common_dialogs/common_dialogs.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/dialogs/push_button.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window_parents.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr char16_t kRecordWindowClass[] = u"FileUtyW_ClassName_BrowsEdit";
const char kRecordWindowInstance = 0;
constexpr int kRecordWindowWord = 0;
constexpr int32_t kSignedText = 3;
constexpr int kWindowColumns = 74;
constexpr uint32_t kRecordWindowStyle = ui::kStyleCaption | ui::kStyleSystemMenu | ui::kStyleMinimizeBox |
                                        ui::kStyleVerticalScroll;

bool indexed(const RecordWindow& window) { return window.file->organization == kFileIndexed; }
bool sequential(const RecordWindow& window) {
  return window.file->organization == kFileRecordSequential || window.file->organization == kFileLineSequential;
}

// The font of the size text and face name: its cell in the window layer's
// fixed-pitch family, and the face actually had.
void create_font(RecordWindow& window) {
  int32_t height = 0;
  std::string size = window.size_text;
  if (FU0XCONV(window.context, kSignedText, size.c_str(), static_cast<int32_t>(size.size()), &height) != 0) height = 0;
  window.font_height = height;
  std::u16string face = wide_text(window.face_name);
  ui::FontChoice had = ui::realized_font(face, height);
  std::string had_face = ansi_text(had.face);
  std::snprintf(window.face_name, sizeof window.face_name, "%s", had_face.c_str());
  ui::FontMetrics metrics = height == 0 ? ui::stock_fixed_font() : ui::fixed_pitch_font(std::abs(height));
  window.char_width = metrics.average_width;
  window.char_height = metrics.height;
}

// A client area of 74 by 20.5 characters beside the scroll bar, centred on
// the screen; then the layout of what it holds.
void size_and_centre(RecordWindow& window) {
  constexpr int kProbe = 2000;
  ui::set_window_rect(window.window, {0, 0, kProbe, kProbe});
  ui::Rect probe = ui::client_rect(window.window);
  int width = kWindowColumns * window.char_width + (kProbe - probe.right);
  int height = window.char_height * 41 / 2 + (kProbe - probe.bottom);
  int left = std::max((ui::system_metric(ui::Metric::kScreenWidth) - width) / 2, 0);
  int top = std::max((ui::system_metric(ui::Metric::kScreenHeight) - height) / 2, 0);
  ui::set_window_rect(window.window, {left, top, left + width, top + height});
  ui::Rect client = ui::client_rect(window.window);
  lay_out_record_window(window, client.right, client.bottom);
}

std::string title_of(const RecordWindow& window) {
  int32_t mode_text = window.extend != 0 ? 84 : window.edit != 0 ? 83 : 80;
  int32_t suffix = 320;
  switch (window.context->codeSet) {
    case 2: suffix = 321; break;
    case 3: suffix = 322; break;
    case 4: suffix = window.context->unicodeBigEndian != 0 ? 369 : 370; break;
    default: break;
  }
  return caption_ansi(mode_text) + " " + caption_ansi(suffix);
}

void create_buttons(RecordWindow& window) {
  for (RecordButton* button = window.buttons; button->id != 0; ++button) {
    button->window = ui::create_push_button(window.window, button->id, wide_text(button->caption), {});
  }
}

// What the organization and the mode do not allow is disabled, button and
// menu item together.
void disable_what_is_not_allowed(RecordWindow& window) {
  bool fixed = window.file->variableRecords == 0;
  bool editing = window.edit != 0 && window.extend == 0;
  if (window.extend != 0) {
    if (!indexed(window)) enable_record_command(window, kKeyChoiceCommand, false);
    if (fixed) enable_record_command(window, kRecordLengthCommand, false);
    return;
  }
  if (sequential(window)) {
    for (uint32_t command : {kKeyChoiceCommand, kSearchCommand, kPreviousCommand, kLastCommand}) {
      enable_record_command(window, command, false);
    }
    if (editing) {
      for (uint32_t command : {kInsertCommand, kDeleteRecordCommand, kRecordLengthCommand}) {
        enable_record_command(window, command, false);
      }
    }
  } else if (window.file->organization == kFileRelative) {
    enable_record_command(window, kKeyChoiceCommand, false);
    if (editing && fixed) enable_record_command(window, kRecordLengthCommand, false);
  } else if (editing && fixed) {
    enable_record_command(window, kRecordLengthCommand, false);
  }
  if (window.edit == 0 && !indexed(window)) disable_input_modes(window);
}

void close_window(RecordWindow& window) {
  ui::enable_window(window.owner, true);
  set_current_owner_window(window.owner);
  destroy_record_menu(window);
  ui::destroy_window(window.window);
  // Wakes the window's loop, which may be waiting for a message, so that it
  // sees the window gone.
  platform::os::post_thread_message(platform::os::thread_id(), ui::Message{0, 0, 0, nullptr});
}

void choose_font(RecordWindow& window) {
  ui::FontDialogOptions options;
  options.owner = window.window;
  options.initial_character_set = japanese_system() ? 128 : 1;
  if (window.font_height <= 0) options.smallest_size = 8;
  std::optional<ui::FontChoice> chosen = ui::choose_font(options);
  if (!chosen) return;
  std::string face = ansi_text(chosen->face);
  std::snprintf(window.face_name, sizeof window.face_name, "%s", face.c_str());
  std::snprintf(window.size_text, sizeof window.size_text, "%d", chosen->height);
  create_font(window);
  ui::show_window(window.window, ui::kHide);
  size_and_centre(window);
  ui::show_window(window.window, ui::kShowNormal);
}

void set_input_mode(RecordWindow& window, int32_t mode) {
  window.input_mode = mode;
  check_input_mode(window);
}

void run_command(RecordWindow& window, uint32_t command) {
  if (window.digit_pending != 0) {
    record_beep();
    return;
  }
  switch (command) {
    case kKeyChoiceCommand:
      if (!indexed(window)) {
        record_beep();
        return;
      }
      if (choose_key_of_reference(window) && window.extend == 0) read_first_record(window);
      break;
    case kFontCommand: choose_font(window); break;
    case kRecordAboutCommand: show_about(window); return;
    case kEditExitCommand:
    case kSecondExitCommand:
    case kLeaveCommand:
      window.exit_flag = command == kEditExitCommand ? 1 : command == kLeaveCommand ? 0 : window.exit_flag;
      if (command == kSecondExitCommand) window.second_exit_flag = 1;
      close_window(window);
      return;
    case kWindowHelpCommand: show_window_help(window); return;
    case kToggleInputCommand:
      set_input_mode(window, window.input_mode == kHexadecimalInput ? kCharacterInput : kHexadecimalInput);
      break;
    case kHexadecimalInputCommand: set_input_mode(window, kHexadecimalInput); break;
    case kCharacterInputCommand: set_input_mode(window, kCharacterInput); break;
    case kCharacterColumnCommand: window.character_column_hidden = window.character_column_hidden == 0 ? 1 : 0; break;
    case kFocusCommand:
    case kFocusBackCommand: ui::set_focus(window.window); return;
    default:
      if (command >= kNextCommand && command <= kRecordLengthCommand) {
        run_record_command(window, command);
      } else if (command >= kCaretUpCommand && command <= kCaretRightCommand + 2) {
        move_caret(window, command);
        return;
      } else {
        return;
      }
      break;
  }
  record_length_changed(window);
}

intptr_t record_window_procedure(ui::WindowHandle handle, uint32_t message, uintptr_t first, intptr_t second) {
  RecordWindow* window = record_window_of(handle);
  if (window == nullptr) return ui::default_window_procedure(handle, message, first, second);
  switch (message) {
    case ui::kSizeMessage:
      lay_out_record_window(*window, static_cast<int>(second & 0xFFFF), static_cast<int>((second >> 16) & 0xFFFF));
      return 0;
    case ui::kPaintMessage: paint_record_window(*window); return 0;
    case ui::kSetFocusMessage:
      ui::create_caret(handle, window->dump_lines > 0 ? 2 * window->char_width : 0,
                       window->dump_lines > 0 ? window->char_height : 0);
      place_caret(*window);
      ui::show_caret(handle);
      return 0;
    case ui::kKillFocusMessage:
      if (ui::caret().window == handle) ui::destroy_caret();
      return 0;
    case ui::kCharMessage:
      ui::hide_caret(handle);
      type_character(*window, static_cast<uint32_t>(first));
      ui::show_caret(handle);
      return 0;
    case ui::kLeftButtonDownMessage:
    case ui::kRightButtonDownMessage:
    case ui::kMiddleButtonDownMessage:
      click_record(*window, static_cast<int16_t>(second & 0xFFFF), static_cast<int16_t>((second >> 16) & 0xFFFF));
      return 0;
    case ui::kVerticalScrollMessage:
      scroll_dump(*window, static_cast<uint16_t>(first & 0xFFFF), static_cast<int>((first >> 16) & 0xFFFF));
      return 0;
    case ui::kHorizontalScrollMessage: return 0;
    case ui::kCommandMessage: {
      ui::hide_caret(handle);
      run_command(*window, static_cast<uint32_t>(first & 0xFFFF));
      if (ui::is_window(handle)) {
        ui::invalidate(handle);
        ui::show_caret(handle);
      }
      return 0;
    }
    // The class has no Close command: only the Exit commands close it.
    case ui::kCloseMessage: return 0;
    case ui::kDestroyMessage:
      for (RecordButton* button = window->buttons; button->id != 0; ++button) {
        ui::destroy_window(button->window);
        button->window = nullptr;
      }
      return 0;
    default: return ui::default_window_procedure(handle, message, first, second);
  }
}

}  // namespace

RecordWindow* record_window_of(ui::WindowHandle window) {
  if (!ui::is_window(window)) return nullptr;
  return reinterpret_cast<RecordWindow*>(ui::window_word(window, kRecordWindowWord));
}

void record_beep() { ui::message_beep(); }

void show_update_availability(RecordWindow& window) {
  if (window.edit != 0 && window.extend == 0) enable_record_command(window, kUpdateCommand, window.no_current_record == 0);
}

bool show_record_window(RecordWindow& window, int32_t* result) {
  *result = 0;
  window.bytes_per_line = kRecordBytesPerLine;
  if (window.extend == 0) {
    window.initial_load = 1;
    int32_t read = sequential(window) ? read_next_record(window) : read_first_record(window);
    window.initial_load = 0;
    if (read != 0) {
      *result = read;
      return false;
    }
  } else {
    window.current_length = window.max_length;
    window.record_number = 0;
  }
  window.last_caret_offset = std::max(static_cast<int32_t>(window.current_length) - 1, 0);
  create_font(window);
  ui::register_class(ui::WindowClass{kRecordWindowClass, &record_window_procedure, 0, sizeof(intptr_t),
                                     &kRecordWindowInstance, {}});
  window.owner = current_owner_window();
  window.style = kRecordWindowStyle;
  std::snprintf(window.title, sizeof window.title, "%s", title_of(window).c_str());
  window.window = ui::create_window(kRecordWindowClass, wide_text(window.title), window.style, &kRecordWindowInstance);
  if (window.window == nullptr) {
    *result = -1;
    return false;
  }
  ui::set_window_word(window.window, kRecordWindowWord, reinterpret_cast<intptr_t>(&window));
  build_record_menu(window);
  create_buttons(window);
  disable_what_is_not_allowed(window);
  show_update_availability(window);
  size_and_centre(window);
  ui::show_window(window.window, ui::kShowNormal);
  ui::enable_window(window.owner, false);
  ui::set_focus(window.window);
  ui::update_window(window.window);
  return true;
}

void run_record_message_loop(RecordWindow& window) {
  ui::Message message{};
  while (ui::is_window(window.window)) {
    if (!ui::get_message(message)) {
      // The program is ending: the quit message is left for the outer loop.
      ui::post_quit_message(static_cast<int>(message.first));
      close_window(window);
      break;
    }
    if (!translate_record_key(window, message)) ui::dispatch_message(message);
    if (ui::is_window(window.window)) ui::update_window(window.window);
  }
}

void end_record_window(RecordWindow& window) {
  window.window = nullptr;
  ui::unregister_class(kRecordWindowClass, &kRecordWindowInstance);
}

int32_t run_record_window(RecordWindow& window) {
  int32_t result = 0;
  if (!show_record_window(window, &result)) return result;
  run_record_message_loop(window);
  end_record_window(window);
  return 0;
}

}  // namespace filetoolwin
