// The state of one record window: the file and its record buffer, the
// geometry of the dump, the caret, the input mode and the buttons. One per
// run of a record command, taken zero-filled from the utility's memory
// registry; every part of the window reads and changes it.
#pragma once

#include <cstdint>

#include "files/tools/filetools.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {

inline constexpr int kRecordBytesPerLine = 16;
inline constexpr int kRecordTextSize = 128;
inline constexpr int kMostRecordButtons = 11;  // ten and the zero id that ends the list
// The status line and the dump are this many characters wide.
inline constexpr int kRecordLineColumns = 73;

// Input modes.
inline constexpr int32_t kHexadecimalInput = 0;
inline constexpr int32_t kCharacterInput = 1;

struct RecordButton {
  platform::ui::WindowHandle window;
  char caption[16];
  uint16_t id;  // 0 ends the list
};

struct RecordWindow {
  UtilityContext* context;
  UtilityFileBlock* file;
  // ----- The window ---------------------------------------------------------
  platform::ui::WindowHandle window;
  platform::ui::WindowHandle owner;  // disabled while the window runs
  char title[kRecordTextSize];
  char menu_name[kRecordTextSize];   // "MenuBrows", "MenuEdit", "MenuExtnd"
  char class_name[kRecordTextSize];
  uint32_t style;
  int32_t edit;                      // 0 browse, 1 edit and extend
  // ----- Input ----------------------------------------------------------------
  int32_t digit_pending;             // the first hexadecimal digit of a byte was typed
  uint8_t pending_byte;              // its value in the high half
  char pending_text[3];              // the digit and a blank, shown at the caret
  int32_t input_mode;                // kHexadecimalInput or kCharacterInput
  int32_t character_column_hidden;   // F7 toggles it
  // ----- Font -----------------------------------------------------------------
  char face_name[kRecordTextSize];
  char size_text[kRecordTextSize];
  int32_t font_height;
  // ----- Geometry, in pixels of the client area ---------------------------------
  platform::ui::Rect client;
  platform::ui::Rect status_line;
  platform::ui::Rect column_header;
  platform::ui::Rect dump_area;
  platform::ui::Rect button_bar;
  int32_t char_width;
  int32_t char_height;
  int32_t columns_fit;
  int32_t lines_fit;
  int32_t bytes_per_line;            // 16
  int32_t dump_lines;                // lines of the dump that fit
  int32_t first_offset;              // the first byte shown, a multiple of 16
  int32_t highest_first_offset;
  int32_t caret_offset;
  int32_t last_caret_offset;         // current length less 1, at least 0
  int32_t half_page;                 // (dump lines + 1) / 2
  // ----- The record -------------------------------------------------------------
  uint8_t* record;                   // maximum length bytes
  uint32_t current_length;
  uint32_t max_length;
  uint32_t record_number;            // 0: no record read, or an empty display
  int32_t key_of_reference;
  // ----- Buttons ------------------------------------------------------------------
  RecordButton buttons[kMostRecordButtons];
  // ----- Flags ------------------------------------------------------------------
  int32_t exit_flag;                 // set by the Exit command of edit and extend
  int32_t second_exit_flag;
  int32_t initial_load;              // the first read of an edit window is running
  int32_t no_current_record;
  int32_t extend;
};

}  // namespace filetoolwin
