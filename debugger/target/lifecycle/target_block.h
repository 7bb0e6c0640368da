// The blocks of one debuggee: dbginf with its tgtstate, made zeroed from
// dbgalloc, and their release with everything hanging from them.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// A new dbginf and tgtstate for the process (0: none, an index without a
// debuggee), with the process's mem file open; null when no memory, or
// when the mem file of a named process cannot be opened. The calling
// thread is the only one the block serves.
dbginf* tgt_new_target(uint32_t process_id);

// Lifts every breakpoint, frees the modules, the threads, the queued
// events, the arrays handed out and both blocks, closes the mem file and
// lets dbgalloc clean up. The debuggee itself is left as it is.
void tgt_free_target(dbginf* info);

// Lets dbgalloc release what the calling thread left, when the thread
// drives no other debuggee: after a failed start, and at each end.
void tgt_clean_up_memory();

}  // namespace dbgtarget
