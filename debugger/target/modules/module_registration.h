// Registering the modules of a stopped debuggee. The dynamic linker's link
// map (reached through DT_DEBUG in the program's dynamic section) names
// every module it loaded with its load base; the program itself is found
// through procfs (its path and its entry point). A static program has no
// link map and is registered alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

enum : int32_t { kModuleUnnamed = -1010 };

// Gives the bare entry `module` the file name and directory of `path`,
// indexes its image and puts its lmntxt at the head of `chain`. Results:
// 0, kTgtNoMemory, kModuleUnnamed (empty path), kTgtSystemCall with detail
// 22909 (file cannot be opened), 22910 (dropped from the index), 22911
// (not readable as an image) or 22912 (other index result).
int32_t tgt_register_module(dbginf* info, lmentry* module, const char* path, lmntxt** chain, int32_t* detail);

// Registers the program and every module of its link map, newest load
// first in the module list, and hands the engine their lmntxt array; keeps
// the program's load base and the address of the link map's r_debug. A
// module that cannot be registered (no file, as the kernel's vDSO) is left
// out; only a shortage of memory fails: 0 or kTgtNoMemory.
int32_t tgt_register_loaded_modules(dbginf* info);

}  // namespace dbgtarget
