// A module the debuggee loaded after its start: registered at the head of
// the module list and handed to the engine as a one-entry lmntxt array.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// 0 with brk.type 3; kTgtNoMemory; kModuleUnnamed or kIndexNoName (no
// usable name: the caller drops it); kTgtSystemCall with detail 20425
// (dropped from the index), 20426 (image unreadable) or the registration's.
int32_t tgt_module_loaded(dbginf* info, uint64_t load_base, const char* path, uint32_t thread_id, int32_t* detail);

}  // namespace dbgtarget
