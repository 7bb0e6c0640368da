// The console window of a run unit: its record and screen buffer, shared by
// the console service (QTR1CNSL: create, write, read, close) and the window
// procedure (QTR1WCNP: painting, scrolling, keys and line editing).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/runcore.h"

namespace runcore {

// One line of the screen buffer; the lines form a ring.
struct CONSOLE_LINE {
  CONSOLE_LINE* next;
  CONSOLE_LINE* previous;
  void* text;                           // columns + 1 elements: bytes, or UTF-16 units in a wide window
  uint8_t* attributes;                  // columns + 1 bytes, CELL_*
};

// Attribute of a column.
enum : uint8_t { CELL_SINGLE = 0, CELL_FIRST_HALF = 1, CELL_SECOND_HALF = 2, CELL_WRAP_BLANK = 3 };

// In a wide window every column has its text element: a double-width
// character keeps its unit in its first column and this filler in its
// second (a surrogate pair keeps one unit in each), so that overwriting or
// erasing a character never moves the rest of the line.
constexpr char16_t kSecondHalfFiller = 0xFFFF;

#define CONSOLE_MODE_WIDE 0x80          // the window keeps UTF-16 text
#define CONSOLE_MODE_UNICODE_PROGRAM 0x40  // the calling program's alphanumeric data are UTF-8

struct CONSOLE_WINDOW {
  int32_t line_count;
  CONSOLE_LINE* lines;
  void* text_storage;
  uint8_t* attribute_storage;
  CONSOLE_LINE* oldest_line;
  CONSOLE_LINE* top_line;
  CONSOLE_LINE* cursor_line;
  union {
    char ansi[384];
    char16_t wide[128];
  } title;
  int32_t cursor_column;
  int32_t cursor_row;
  int32_t scroll_position;
  int32_t history_size;
  int32_t char_width;
  int32_t char_height;
  int32_t columns;
  int32_t rows;
  void* background_brush;
  uint8_t reading;
  uint8_t writing;
  uint8_t current_character[3];
  uint16_t double_byte_pending;         // an ANSI window's held lead byte, plus 0x100
  uint8_t read_flags;                   // the read's flag byte (CONSOLE_ENTER_ENDS)
  void* completion;                     // the read's completion pointer
  void* input_buffer;
  uint16_t input_capacity;              // bytes
  uint16_t input_length;                // bytes, in an ANSI window also those typed past the capacity
  void* fonts[3];
  void* selected_font;
  char shift_out;
  char pair_flag;
  uint8_t field_end_state;
  RCB* rcb;
  void* ime_block;
  void* ime_locked;
  void* user32;
  void* ime_entry;
  void* window;
  uint8_t mode;                         // CONSOLE_MODE_*
  void* typed_characters;               // YMK: the characters typed into the field
};

// The record of a console window (its first window word).
CONSOLE_WINDOW* console_of(void* window);

// Screen steps shared by the console service and the window procedure.
void place_caret(CONSOLE_WINDOW* console);
void scroll_to_bottom(CONSOLE_WINDOW* console);
// The echo of one character (one or two units) at the cursor.
void echo_character(CONSOLE_WINDOW* console, const uint16_t* units, int count);
void paint(CONSOLE_WINDOW* console);

// The program name and caption texts of the console's boxes.
std::string console_caption(CONSOLE_WINDOW* console, const char* joiner);

}  // namespace runcore
