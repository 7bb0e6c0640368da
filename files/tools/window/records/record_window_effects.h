// What the record operations ask of the window around them: a beep, the
// update command's availability, and the two small dialogs that give a
// relative record number and a record length. Each works without a window
// too (no window: nothing to enable, the dialogs cancelled).
#pragma once

#include <cstdint>

#include "files/tools/window/records/record_window_state.h"

namespace filetoolwin {

void record_beep();

// In edit mode the update button and menu item are enabled exactly while a
// current record exists.
void show_update_availability(RecordWindow& window);

// The relative record number dialog: true with a number other than 0.
bool ask_relative_number(RecordWindow& window, uint32_t* number);
// The record length dialog: true with a length between the file's minimum
// and maximum record length.
bool ask_record_length(RecordWindow& window, uint32_t* length);

}  // namespace filetoolwin
