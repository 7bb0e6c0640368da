// Sizes of memory, in kilobytes: the machine's (as the kernel counts them)
// and this process's address space.
#pragma once

#include <cstdint>

namespace platform::os {

struct SystemMemory {
  uint64_t total_kb = 0;
  uint64_t available_kb = 0;  // what new work can get without swapping
  uint64_t swap_total_kb = 0;
  uint64_t swap_free_kb = 0;
};
// Zeros where the kernel's counts cannot be read.
SystemMemory system_memory();

// The address space this process may use: its limit when one is set, else
// the whole user address space of a 64-bit process (128 TiB).
uint64_t address_space_kb();

// The address space this process uses now (its virtual size); 0 when it
// cannot be read.
uint64_t process_virtual_kb();

}  // namespace platform::os
