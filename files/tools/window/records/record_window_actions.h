// The record window's commands that open the program's shared dialogs:
// the key choice, the About dialog and the help topic of the window's mode.
#pragma once

#include "files/tools/window/records/record_window_state.h"

namespace filetoolwin {

// The key choice dialog on the key of reference; true after OK with the
// window's and the file block's key of reference set.
bool choose_key_of_reference(RecordWindow& window);
void show_about(RecordWindow& window);
// Help topic 33 (browse), 34 (edit) or 55 (extend).
void show_window_help(RecordWindow& window);

}  // namespace filetoolwin
