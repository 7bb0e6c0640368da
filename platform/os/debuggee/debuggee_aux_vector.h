// The auxiliary vector the kernel gave a process at its start (procfs auxv):
// where its program was entered, its page size, its vDSO, ...
#pragma once

#include <cstdint>

namespace platform::os {

// The value of entry `type` (AT_ENTRY, ...), 0 when absent or unreadable.
uint64_t debuggee_aux_value(uint32_t process_id, uint64_t type);

}  // namespace platform::os
