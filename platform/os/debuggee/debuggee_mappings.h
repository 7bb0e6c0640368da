// The memory mappings of a process (procfs maps): which mapping holds an
// address, such as the stack a thread's stack pointer lies in.
#pragma once

#include <cstdint>

namespace platform::os {

// One mapping: its bytes are [start, end).
struct DebuggeeMapping {
  uint64_t start = 0;
  uint64_t end = 0;
};

// The mapping of the process that holds `address`; false when none does or
// the process's maps cannot be read.
bool debuggee_mapping_of(uint32_t process_id, uint64_t address, DebuggeeMapping& mapping);

}  // namespace platform::os
