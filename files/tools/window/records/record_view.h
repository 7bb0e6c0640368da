// The dump's geometry and the caret of the record window: the layout of a
// client area, the scroll position, caret movement, typed bytes, clicks
// and scrolling. They change the RecordWindow and, when it has a window,
// its caret, scroll bar and painting.
#pragma once

#include <cstdint>

#include "files/tools/window/records/record_window_state.h"

namespace filetoolwin {

// Commands of the caret and the view.
inline constexpr uint32_t kCaretUpCommand = 501;
inline constexpr uint32_t kScrollLineUpCommand = 502;
inline constexpr uint32_t kScrollTopCommand = 503;
inline constexpr uint32_t kCaretDownCommand = 511;
inline constexpr uint32_t kScrollLineDownCommand = 512;
inline constexpr uint32_t kScrollBottomCommand = 513;
inline constexpr uint32_t kCaretLeftCommand = 521;
inline constexpr uint32_t kCaretRightCommand = 531;

// Places the status line, column header, dump and buttons in a client area
// of that size; a pending digit is dropped, the caret made again.
void lay_out_record_window(RecordWindow& window, int client_width, int client_height);
// Keeps the first offset and the caret within the record and the shown
// lines, sets the scroll bar and has the window painted again.
void check_scroll_position(RecordWindow& window);
// After the record's length changed: the last caret offset, then the
// scroll position.
void record_length_changed(RecordWindow& window);
// Moves the caret to its offset in the window.
void place_caret(RecordWindow& window);

// Caret commands 501 to 533 (moves and line scrolls).
void move_caret(RecordWindow& window, uint32_t command);
// A typed character: a byte in character input, a hexadecimal digit in
// hexadecimal input; refused with a beep where the mode does not allow it.
void type_character(RecordWindow& window, uint32_t character);
// A vertical scroll request and the thumb's position.
void scroll_dump(RecordWindow& window, uint16_t request, int position);
// A mouse button pressed at (x, y) of the client area.
void click_record(RecordWindow& window, int x, int y);

// Whether the byte at `offset` belongs to the key of reference (indexed
// files), and whether it is the first byte of its part.
bool offset_in_key(const RecordWindow& window, int32_t offset, bool* first_of_part = nullptr);

}  // namespace filetoolwin
