// The record window: its class, creation, message loop and commands. The
// entry commands (record_commands.cc) fill the RecordWindow for their mode
// and open the file; this part shows the record and runs the window until
// one of its Exit commands closes it.
#pragma once

#include <cstdint>

#include "files/tools/window/records/record_window_state.h"

namespace filetoolwin {

// Commands of the window besides the record commands and caret commands.
inline constexpr uint32_t kKeyChoiceCommand = 204;
inline constexpr uint32_t kFontCommand = 210;
inline constexpr uint32_t kRecordAboutCommand = 211;
inline constexpr uint32_t kRecordExitCommand = 212;
inline constexpr uint32_t kSecondExitCommand = 213;
inline constexpr uint32_t kLeaveCommand = 214;
inline constexpr uint32_t kWindowHelpCommand = 221;
inline constexpr uint32_t kToggleInputCommand = 401;
inline constexpr uint32_t kHexadecimalInputCommand = 402;
inline constexpr uint32_t kCharacterInputCommand = 403;
inline constexpr uint32_t kCharacterColumnCommand = 411;
inline constexpr uint32_t kFocusCommand = 541;
inline constexpr uint32_t kFocusBackCommand = 543;

// Reads the first record (not in extend mode), then creates, shows and
// runs the window until it is closed. 0, or the first read's result when
// it failed (no window is shown then), or -1 when the window could not be
// made.
int32_t run_record_window(RecordWindow& window);

// The parts of run_record_window, for tests that drive the window with
// messages: the first record and the window made and shown (false: the
// read failed or no window; `result` holds why) ...
bool show_record_window(RecordWindow& window, int32_t* result);
// ... the window's own message loop until the window is destroyed ...
void run_record_message_loop(RecordWindow& window);
// ... and what is left after it: the class given back.
void end_record_window(RecordWindow& window);

// The RecordWindow of a record window.
RecordWindow* record_window_of(platform::ui::WindowHandle window);

}  // namespace filetoolwin
