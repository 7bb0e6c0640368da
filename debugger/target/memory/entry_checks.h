// The checks every memory and breakpoint entry makes before it touches the
// debuggee: a state block with a live process, and an amode of 0 or 1.
#pragma once

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

inline bool usable_debuggee(const dbginf* info) {
  return info != nullptr && info->state != nullptr && info->state->memory_fd >= 0;
}

inline bool known_amode(int32_t amode) { return amode == 0 || amode == 1; }

// The absolute address of an addrinf: as given (amode 0) or converted from
// its symbolic form (amode 1, the conversion's failures returned).
int32_t absolute_address(dbginf* info, int32_t amode, const addrinf* address, uint64_t* absolute, int32_t* detail);

}  // namespace dbgtarget
