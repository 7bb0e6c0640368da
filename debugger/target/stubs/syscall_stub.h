// The code stub: a system call made by a borrowed debuggee thread. The
// two instructions "syscall; int3" are written over the program's entry
// point (code that never runs again once the program has started), the
// thread runs them alone, and its registers and the entry bytes are put
// back. It serves memory in the debuggee (mmap, munmap) and the end from
// inside (exit_group).
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Runs system call `number` with up to six arguments on `thread`: 0 with
// the kernel's answer in `answer`; kTgtEndedDuringRun when a fatal signal
// or the end came instead (the end is queued for the event loop); -25 with
// detail 21800 (no entry point known), 21801 (the stub cannot be written),
// 21802 (the thread cannot be read or set) or 21803 (the thread did not
// come back).
int32_t tgt_remote_syscall(dbginf* info, thrdinf* thread, uint64_t number, const uint64_t arguments[6],
                           uint64_t* answer, int32_t* detail);

}  // namespace dbgtarget
