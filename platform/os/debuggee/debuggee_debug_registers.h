// The hardware debug registers of a thread under debug (x86-64 DR0-DR7,
// through the thread's user area).
#pragma once

#include <cstdint>

namespace platform::os {

// Register `index` 0-7 (4 and 5 are not there); false when the thread is
// not stopped under our trace or the system refuses the value.
bool get_debuggee_debug_register(uint32_t thread_id, int index, uint64_t& value);
bool set_debuggee_debug_register(uint32_t thread_id, int index, uint64_t value);

}  // namespace platform::os
