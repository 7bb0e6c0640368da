// The parts of a session open that set the session up from the open block
// and the printer information: the data code check, the colours, the
// switches the printer information asks for and the line pitch.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

// The data code type of the open block as the session keeps it: 0 to 7 and
// 16 (UCS-2, where the device or the system can print it), else 255.
uint8_t checked_code_type(uint8_t type, uint8_t device_type, uint32_t options);
// Whether the device type prints UCS-2 data itself: PDF, XML, type 18 or XLSX output.
bool unicode_device(uint8_t device_type);
// Sets colours 0 to 15 of the colour table to their fixed red, green and blue.
void fill_basic_colours(uint8_t* colour_table);
// Colours 32 and up from a user colour list: 4-byte entries (a nonzero
// flag, red, green, blue) ended by a zero flag; the first 144 count.
void copy_user_colours(uint8_t* colour_table, const uint8_t* list);
// Line pitch in 1/7200 inch: dots times (7200 / resolution), else 7200 /
// lines per inch, else 720.
uint16_t line_pitch(int32_t dots, int32_t lines_per_inch, uint16_t resolution);
// The switches of the printer information that the session acts on, and
// the fixed job date.
void apply_session_switches(Zelct* session);
// False, with the status set, when the printer information refused one of
// the path settings (a value longer than the keyword keeps).
bool path_settings_usable(ZqErrCtx* ctx, const PrintInfTbl* info);

}  // namespace formengine
