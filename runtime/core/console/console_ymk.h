// The console window under the maker's code set YMK: its rows hold YMK
// bytes (single EBCDIC bytes, and double-byte characters in shift runs that
// never reach the screen buffer), drawn through the display conversions of
// the code-set libraries; typed Shift-JIS is converted as it is stored.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/console/console_window.h"

namespace runcore {

constexpr uint8_t kYmkSpace = 0x40;
constexpr uint8_t kYmkShiftOut = 0x28;
constexpr uint8_t kYmkShiftOutAlternate = 0x38;
constexpr uint8_t kYmkShiftIn = 0x29;

// Whether the run uses the maker's code set.
bool ymk_console(const CONSOLE_WINDOW* console);
// The blank of the window's rows and receiving fields.
uint16_t console_blank(const CONSOLE_WINDOW* console);

// What a YMK character (one byte, or a double-byte character) looks like.
std::u16string ymk_display_text(CONSOLE_WINDOW* console, const uint8_t* bytes, int width);

// A byte written by DISPLAY: shift bytes switch the run, bytes inside a run
// are echoed in pairs.
void ymk_written_byte(CONSOLE_WINDOW* console, uint8_t byte);
// A byte typed while a read waits (Shift-JIS).
void ymk_typed_byte(CONSOLE_WINDOW* console, uint8_t byte);
// Backspace while a read waits: the last typed character goes; false when
// there is none.
bool ymk_take_back(CONSOLE_WINDOW* console);
// The read begins and ends: the list of typed characters the field is
// made from.
void ymk_begin_input(CONSOLE_WINDOW* console);
void ymk_end_input(CONSOLE_WINDOW* console);

}  // namespace runcore
