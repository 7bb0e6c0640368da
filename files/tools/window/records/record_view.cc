#include "files/tools/window/records/record_view.h"

#include <algorithm>

#include "files/tools/window/records/record_dump_line.h"
#include "files/tools/window/records/record_window_effects.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int kHexadecimalColumn = 9;
constexpr int kCellColumns = 3;

int shown_lines(const RecordWindow& window) { return std::max(window.dump_lines, 1); }
int32_t last_shown_offset(const RecordWindow& window) {
  return window.first_offset + shown_lines(window) * kRecordBytesPerLine - 1;
}
bool caret_shown(const RecordWindow& window) {
  return window.caret_offset >= window.first_offset && window.caret_offset <= last_shown_offset(window);
}

// The caret within the record, and the view one line further when the
// caret left the shown lines.
void follow_caret(RecordWindow& window) {
  window.caret_offset = std::clamp(window.caret_offset, 0, window.last_caret_offset);
  if (window.caret_offset < window.first_offset) {
    window.first_offset -= kRecordBytesPerLine;
  } else if (window.caret_offset > last_shown_offset(window)) {
    window.first_offset += kRecordBytesPerLine;
  }
  check_scroll_position(window);
}

int hexadecimal_digit(uint32_t character) {
  switch (character & 0x7F) {
    case '*': return 10;
    case '/': return 11;
    case '+': return 12;
    case '-': return 13;
    case '=': return 14;
    case '.': return 15;
    default: break;
  }
  uint32_t c = character & 0x7F;
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

void store_at_caret(RecordWindow& window, uint8_t byte) {
  window.record[window.caret_offset] = byte;
  ++window.caret_offset;
}

}  // namespace

bool offset_in_key(const RecordWindow& window, int32_t offset, bool* first_of_part) {
  const UtilityFileBlock& file = *window.file;
  if (file.organization != kFileIndexed || offset < 0) return false;
  uint32_t count = std::min<uint32_t>(file.keyPartCount, kMaxKeyParts);
  for (uint32_t i = 0; i < count; ++i) {
    if (file.partKeyNumber[i] != window.key_of_reference) continue;
    const UtilityKeyPart& part = file.keyParts[i];
    int32_t start = part.offsetLow | part.offsetHigh << 8;
    if (offset >= start && offset < start + part.length) {
      if (first_of_part != nullptr) *first_of_part = offset == start;
      return true;
    }
  }
  return false;
}

void lay_out_record_window(RecordWindow& window, int client_width, int client_height) {
  window.digit_pending = 0;
  int cw = std::max(window.char_width, 1);
  int ch = std::max(window.char_height, 1);
  window.client = {0, 0, client_width, client_height};
  window.columns_fit = client_width / cw;
  window.lines_fit = client_height / ch;
  window.dump_lines = std::max(window.lines_fit - 4, 0);
  window.half_page = (window.dump_lines + 1) / 2;
  window.button_bar = {0, 0, client_width, ch * 3 / 2};
  int left = cw / 2;
  int right = kRecordLineColumns * cw + cw / 2;
  window.status_line = {left, ch * 7 / 4, right, ch * 11 / 4};
  window.column_header = {left, 3 * ch, right, 4 * ch};
  window.dump_area = {left, 4 * ch, right, window.lines_fit * ch};
  int x = 0;
  for (RecordButton* button = window.buttons; button->id != 0; ++button) {
    int width = (static_cast<int>(std::char_traits<char>::length(button->caption)) + 1) * cw;
    ui::set_window_rect(button->window, {x, 0, x + width, ch * 3 / 2});
    x += width;
  }
  if (window.window != nullptr) {
    ui::set_cell_size(window.window, cw, ch);
    bool had_caret = ui::caret().window == window.window;
    if (had_caret) ui::destroy_caret();
    if (had_caret || ui::focus() == window.window) {
      ui::create_caret(window.window, window.dump_lines > 0 ? 2 * cw : 0, window.dump_lines > 0 ? ch : 0);
      ui::show_caret(window.window);
    }
  }
  check_scroll_position(window);
}

void check_scroll_position(RecordWindow& window) {
  int32_t n = shown_lines(window);
  window.highest_first_offset = std::max((window.last_caret_offset / kRecordBytesPerLine - n + 1) * kRecordBytesPerLine, 0);
  window.first_offset = std::clamp(window.first_offset, 0, window.highest_first_offset);
  if (!caret_shown(window)) window.caret_offset = window.first_offset;
  window.caret_offset = std::min(window.caret_offset, window.last_caret_offset);
  if (window.window == nullptr) return;
  ui::set_scroll_range(window.window, 0, window.highest_first_offset / kRecordBytesPerLine);
  ui::set_scroll_position(window.window, window.first_offset / kRecordBytesPerLine);
  place_caret(window);
  ui::invalidate(window.window);
}

void record_length_changed(RecordWindow& window) {
  window.last_caret_offset = std::max(static_cast<int32_t>(window.current_length) - 1, 0);
  check_scroll_position(window);
}

void place_caret(RecordWindow& window) {
  if (window.window == nullptr || ui::caret().window != window.window) return;
  int cw = window.char_width;
  int x = window.dump_area.left + (kHexadecimalColumn + kCellColumns * (window.caret_offset % kRecordBytesPerLine)) * cw;
  int y = window.dump_area.top + (window.caret_offset - window.first_offset) / kRecordBytesPerLine * window.char_height;
  ui::set_caret_position(x, y);
}

void move_caret(RecordWindow& window, uint32_t command) {
  if (window.current_length == 0) {
    record_beep();
    return;
  }
  switch (command) {
    case kCaretUpCommand:
      if (window.caret_offset > kRecordBytesPerLine - 1) window.caret_offset -= kRecordBytesPerLine;
      break;
    case kCaretDownCommand:
      if (window.caret_offset + kRecordBytesPerLine <= window.last_caret_offset) {
        window.caret_offset += kRecordBytesPerLine;
      }
      break;
    case kScrollLineUpCommand: scroll_dump(window, ui::kScrollLineUp, 0); return;
    case kScrollLineDownCommand: scroll_dump(window, ui::kScrollLineDown, 0); return;
    case kScrollTopCommand: scroll_dump(window, ui::kScrollTop, 0); return;
    case kScrollBottomCommand: scroll_dump(window, ui::kScrollBottom, 0); return;
    default:
      if (command >= kCaretLeftCommand && command <= kCaretLeftCommand + 2) {
        if (window.caret_offset > 0) --window.caret_offset;
      } else if (command >= kCaretRightCommand && command <= kCaretRightCommand + 2) {
        ++window.caret_offset;
      }
      break;
  }
  follow_caret(window);
}

void type_character(RecordWindow& window, uint32_t character) {
  if (window.current_length == 0 || window.caret_offset >= static_cast<int32_t>(window.current_length)) {
    record_beep();
    return;
  }
  if (character == platform::ui::kKeyBackspace) return;
  if (window.edit == 0 && !offset_in_key(window, window.caret_offset)) {
    record_beep();
    return;
  }
  if (window.input_mode == kCharacterInput) {
    uint8_t byte = 0;
    if (!stored_byte(record_characters(window.context), character, &byte)) {
      record_beep();
      return;
    }
    store_at_caret(window, byte);
  } else {
    int digit = hexadecimal_digit(character);
    if (digit < 0) return;
    if (window.digit_pending == 0) {
      window.digit_pending = 1;
      window.pending_byte = static_cast<uint8_t>(digit << 4);
      window.pending_text[0] = "0123456789ABCDEF"[digit];
      window.pending_text[1] = ' ';
      if (window.window != nullptr) ui::invalidate(window.window);
      return;
    }
    window.digit_pending = 0;
    store_at_caret(window, static_cast<uint8_t>(window.pending_byte | digit));
  }
  follow_caret(window);
}

void scroll_dump(RecordWindow& window, uint16_t request, int position) {
  if (request == ui::kScrollThumbTrack || request == ui::kScrollEnd) return;
  if (window.highest_first_offset == 0 || window.digit_pending != 0) {
    record_beep();
    return;
  }
  int32_t page = window.half_page * kRecordBytesPerLine;
  int32_t before = window.first_offset;
  switch (request) {
    case ui::kScrollLineUp:
      if (window.first_offset == 0) {
        record_beep();
        return;
      }
      window.first_offset -= kRecordBytesPerLine;
      break;
    case ui::kScrollLineDown:
      if (window.first_offset >= window.highest_first_offset) {
        record_beep();
        return;
      }
      window.first_offset += kRecordBytesPerLine;
      break;
    case ui::kScrollPageUp: window.first_offset = std::max(window.first_offset - page, 0); break;
    case ui::kScrollPageDown:
      window.first_offset = std::min(window.first_offset + page, window.highest_first_offset);
      break;
    case ui::kScrollTop:
      window.first_offset = 0;
      window.caret_offset = 0;
      break;
    case ui::kScrollBottom:
      window.first_offset = window.highest_first_offset;
      window.caret_offset = window.last_caret_offset;
      break;
    case ui::kScrollThumbPosition:
      window.first_offset = std::clamp(position * kRecordBytesPerLine, 0, window.highest_first_offset);
      break;
    default: return;
  }
  // Lines and the thumb take the caret along when the lines moved under it
  // would take it out of view; the other requests leave that to the check.
  bool moved_with_view = request == ui::kScrollLineUp || request == ui::kScrollLineDown ||
                         request == ui::kScrollThumbPosition;
  if (moved_with_view && !caret_shown(window)) window.caret_offset += window.first_offset - before;
  window.caret_offset = std::clamp(window.caret_offset, 0, window.last_caret_offset);
  check_scroll_position(window);
}

void click_record(RecordWindow& window, int x, int y) {
  if (window.digit_pending != 0) {
    record_beep();
    return;
  }
  int cw = std::max(window.char_width, 1);
  int ch = std::max(window.char_height, 1);
  int from = window.dump_area.left + kHexadecimalColumn * cw;
  int to = from + kRecordBytesPerLine * kCellColumns * cw;
  if (x < from || x >= to || y < window.dump_area.top) return;
  int line = (y - window.dump_area.top) / ch;
  if (line >= window.dump_lines) return;
  int32_t offset = window.first_offset + line * kRecordBytesPerLine + (x - from) / (kCellColumns * cw);
  if (offset > window.last_caret_offset) return;
  window.caret_offset = offset;
  place_caret(window);
}

}  // namespace filetoolwin
