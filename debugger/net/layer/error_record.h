// The process-wide record of the last failed system call: its error number
// (errno), the layer operation that failed, the call or step that failed and
// the system's text for the number. Any thread may replace it, so it is kept
// under a lock, and readers take a copy of their own.
#pragma once

#include <cstdint>

namespace dbgnet {

// Records errno (as it is on entry) with the two names and returns it; 0
// when the layer is not initialized. call_name may be null (kept as it was).
uint32_t record_net_error(const char* function_name, const char* call_name);
// The same with a given error number.
uint32_t record_net_error_code(uint32_t code, const char* function_name, const char* call_name);

void reset_error_record();

}  // namespace dbgnet
