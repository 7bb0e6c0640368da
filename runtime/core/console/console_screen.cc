// The screen of a console window: its buffer of lines in a ring, the cursor,
// the echo of every character that is written or typed (wrapping at the
// last column, double-width characters as one unit, backspace), the line
// feed that scrolls the ring, and the painting of the rows shown.

#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/console/console_window.h"
#include "runtime/core/console/console_ymk.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::ui::WindowHandle;

WindowHandle handle(CONSOLE_WINDOW* console) { return static_cast<WindowHandle>(console->window); }
bool wide(const CONSOLE_WINDOW* console) { return (console->mode & CONSOLE_MODE_WIDE) != 0; }

uint16_t unit_at(const CONSOLE_WINDOW* console, const CONSOLE_LINE* line, int column) {
  return wide(console) ? static_cast<const char16_t*>(line->text)[column]
                       : static_cast<const unsigned char*>(line->text)[column];
}

void set_unit(CONSOLE_WINDOW* console, CONSOLE_LINE* line, int column, uint16_t unit) {
  if (wide(console)) static_cast<char16_t*>(line->text)[column] = unit;
  else static_cast<unsigned char*>(line->text)[column] = static_cast<unsigned char>(unit);
}

void blank_line(CONSOLE_WINDOW* console, CONSOLE_LINE* line) {
  for (int column = 0; column < console->columns; ++column) {
    set_unit(console, line, column, console_blank(console));
    line->attributes[column] = CELL_SINGLE;
  }
}

int cell_y(const CONSOLE_WINDOW* console, int row) {
  return (row + console->history_size - console->scroll_position) * console->char_height;
}

// The cursor row's cells as the window shows them.
void clear_cells(CONSOLE_WINDOW* console, int column, int count) {
  platform::ui::clear_area(handle(console), column * console->char_width, cell_y(console, console->cursor_row),
                           count * console->char_width, console->char_height);
}

// The text of the character whose first column is `column`, for drawing.
std::u16string character_text(CONSOLE_WINDOW* console, const CONSOLE_LINE* line, int column, int width) {
  uint16_t first = unit_at(console, line, column);
  if (wide(console)) {
    std::u16string text(1, first);
    uint16_t second = width == 2 ? unit_at(console, line, column + 1) : kSecondHalfFiller;
    if (second != kSecondHalfFiller) text += second;
    return text;
  }
  std::string bytes(1, static_cast<char>(first));
  if (width == 2) bytes += static_cast<char>(unit_at(console, line, column + 1));
  if (ymk_console(console)) return ymk_display_text(console, reinterpret_cast<const uint8_t*>(bytes.data()), width);
  return ansi_to_utf16_by_character(console->rcb->pcb, bytes);
}

void draw_character(CONSOLE_WINDOW* console, const CONSOLE_LINE* line, int column, int y, int width) {
  platform::ui::draw_text(handle(console), column * console->char_width, y, character_text(console, line, column, width),
                          width);
}

void erase_column(CONSOLE_WINDOW* console, int column) {
  set_unit(console, console->cursor_line, column, console_blank(console));
  console->cursor_line->attributes[column] = CELL_SINGLE;
  clear_cells(console, column, 1);
}

void set_scroll_bar(CONSOLE_WINDOW* console) {
  platform::ui::set_scroll_range(handle(console), 0, console->history_size);
  platform::ui::set_scroll_position(handle(console), console->scroll_position);
}

// The cursor goes to the next line; at the window's last row the window
// scrolls, taking a new line from the ring (the oldest one once the ring is
// full).
void line_feed(CONSOLE_WINDOW* console) {
  ++console->cursor_row;
  console->cursor_line = console->cursor_line->next;
  if (console->cursor_row < console->rows) return;
  console->top_line = console->top_line->next;
  --console->cursor_row;
  if (console->history_size + console->rows < console->line_count) {
    ++console->scroll_position;
    ++console->history_size;
    set_scroll_bar(console);
  } else {
    console->oldest_line = console->oldest_line->next;
  }
  platform::ui::scroll_content(handle(console), -console->char_height);
  blank_line(console, console->cursor_line);
  clear_cells(console, 0, console->columns);
  platform::ui::update_window(handle(console));
}

// The cursor goes to the last column of the previous line; false when there
// is no line above the first one kept.
bool step_back_a_line(CONSOLE_WINDOW* console) {
  if (console->cursor_row > 0) {
    --console->cursor_row;
  } else {
    if (console->history_size == 0) return false;
    console->top_line = console->top_line->previous;
    --console->scroll_position;
    --console->history_size;
    set_scroll_bar(console);
    platform::ui::scroll_content(handle(console), console->char_height);
  }
  console->cursor_line = console->cursor_line->previous;
  console->cursor_column = console->columns - 1;
  return true;
}

// Backspace: the character before the cursor is erased (both halves of a
// double-width one); at column 0 the cursor first goes to the end of the line
// above, where a wrap blank is only stepped onto. A cursor left at column 0
// below a wrapped line goes back onto that line's wrap blank, so that the
// input continues where the wrapped character stood.
void backspace(CONSOLE_WINDOW* console) {
  if (console->cursor_column == 0) {
    if (!step_back_a_line(console)) return;
    if (console->cursor_line->attributes[console->cursor_column] == CELL_WRAP_BLANK) return;
    console->cursor_column = console->columns;
  }
  int column = console->cursor_column - 1;
  if (console->cursor_line->attributes[column] == CELL_SECOND_HALF && column > 0) {
    erase_column(console, column);
    erase_column(console, --column);
  } else {
    erase_column(console, column);
  }
  console->cursor_column = column;
  if (column == 0 && console->input_length > 0 && console->cursor_row + console->history_size > 0) {
    const CONSOLE_LINE* above = console->cursor_line->previous;
    if (above->attributes[console->columns - 1] == CELL_WRAP_BLANK && step_back_a_line(console)) {
      erase_column(console, console->columns - 1);
    }
  }
}

// Width of a UTF-16 character in the window: by its ANSI form, or, for a
// character without one, by its extent in the window's font.
int width_of(CONSOLE_WINDOW* console, const uint16_t* units, int count) {
  if (!wide(console)) return count;
  if (count == 2) return 2;
  std::u16string character(1, static_cast<char16_t>(units[0]));
  if (auto ansi = platform::os::utf16_to_ansi(character)) {
    return !ansi->empty() && lead_byte(console->rcb->pcb, static_cast<unsigned char>((*ansi)[0])) ? 2 : 1;
  }
  return platform::ui::text_extent(character, {console->char_width, console->char_height}) > console->char_width ? 2 : 1;
}

void write_character(CONSOLE_WINDOW* console, const uint16_t* units, int count) {
  int width = width_of(console, units, count);
  if (width == 2 && console->cursor_column == console->columns - 1) {
    set_unit(console, console->cursor_line, console->cursor_column, console_blank(console));
    console->cursor_line->attributes[console->cursor_column] = CELL_WRAP_BLANK;
    clear_cells(console, console->cursor_column, 1);
    console->cursor_column = 0;
    line_feed(console);
  }
  int column = console->cursor_column;
  uint8_t* attributes = console->cursor_line->attributes;
  if (attributes[column] == CELL_SECOND_HALF && column > 0) erase_column(console, column - 1);
  if (column + width < console->columns && attributes[column + width] == CELL_SECOND_HALF) {
    erase_column(console, column + width);
  }
  clear_cells(console, column, width);
  set_unit(console, console->cursor_line, column, units[0]);
  if (width == 2) set_unit(console, console->cursor_line, column + 1, count == 2 ? units[1] : kSecondHalfFiller);
  attributes[column] = width == 2 ? CELL_FIRST_HALF : CELL_SINGLE;
  if (width == 2) attributes[column + 1] = CELL_SECOND_HALF;
  draw_character(console, console->cursor_line, column, cell_y(console, console->cursor_row), width);
  console->cursor_column += width;
  if (console->cursor_column >= console->columns) {
    console->cursor_column = 0;
    line_feed(console);
  }
}

}  // namespace

CONSOLE_WINDOW* console_of(void* window) {
  return reinterpret_cast<CONSOLE_WINDOW*>(platform::ui::window_word(static_cast<WindowHandle>(window), 0));
}

void place_caret(CONSOLE_WINDOW* console) {
  platform::ui::set_caret_position(console->cursor_column * console->char_width, cell_y(console, console->cursor_row));
}

void scroll_to_bottom(CONSOLE_WINDOW* console) {
  if (console->scroll_position < console->history_size) {
    platform::ui::send_message(handle(console), platform::ui::kVerticalScrollMessage, 7, 0);
  }
}

void echo_character(CONSOLE_WINDOW* console, const uint16_t* units, int count) {
  if (console->reading) platform::ui::hide_caret(handle(console));
  switch (count == 1 ? units[0] : 0xFFFF) {
    case 28:
      if (console->cursor_column < console->columns - 1) ++console->cursor_column;
      break;
    case 29:
      if (console->cursor_column > 0) --console->cursor_column;
      break;
    case 30:
      if (console->cursor_row > 0) {
        --console->cursor_row;
        console->cursor_line = console->cursor_line->previous;
      }
      break;
    case 31:
      if (console->cursor_row < console->rows - 1) {
        ++console->cursor_row;
        console->cursor_line = console->cursor_line->next;
      }
      break;
    case 13:
      console->cursor_column = 0;
      line_feed(console);
      break;
    case 8:
      backspace(console);
      break;
    case 2: case 3: case 9: case 10: case 27: case 127:
      break;
    default:
      write_character(console, units, count);
  }
  place_caret(console);
  if (console->reading) platform::ui::show_caret(handle(console));
}

void paint(CONSOLE_WINDOW* console) {
  platform::ui::Rect client = platform::ui::client_rect(handle(console));
  platform::ui::clear_area(handle(console), 0, 0, client.right, client.bottom);
  const CONSOLE_LINE* line = console->top_line;
  for (int row = 0; row < console->rows; ++row, line = line->next) {
    for (int column = 0; column < console->columns; ++column) {
      uint8_t attribute = line->attributes[column];
      if (attribute == CELL_SECOND_HALF || attribute == CELL_WRAP_BLANK) continue;
      int width = attribute == CELL_FIRST_HALF && column + 1 < console->columns ? 2 : 1;
      draw_character(console, line, column, row * console->char_height, width);
    }
  }
}

}  // namespace runcore
