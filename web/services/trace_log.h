// The trace log: WBSUB_TRACE appends one line to the log file that the
// binding's file option names, when the binding's level option lets the
// line's severity through.
//
// Line: "%010d %010d %04d-%02d-%02d %02d:%02d:%02d %02d " (process, thread,
// local date and time, severity) + text + CR LF, in the log file's code.
// Appends are serialised by an exclusive flock on the log file itself, held
// from before the code of the file is read until after the line is written,
// so lines of any thread or process never interleave.
#pragma once

#include <cstdint>
#include <string_view>

#include "web/websub.h"

namespace websub {

// Never reports an error: a line that cannot be written is dropped.
void WBSUB_TRACE(WBSUB_WORK_AREA* work, const char* text, int32_t severity);

// Whether a line of `severity` would be written: lets a caller skip
// building a line that would be dropped.
bool WBSUB_TRACE_ACTIVE(WBSUB_WORK_AREA* work, int32_t severity);

// The level an option value gives: "0" to "3", "TRACE" 99, anything else 0.
int32_t trace_level_of(std::string_view value);

}  // namespace websub
