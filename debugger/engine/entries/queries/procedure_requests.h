// The runtime's debug-interface procedure (RTALDBGI of libruncorealt.so)
// run inside the debuggee on a request block: one buffer kept there for
// the session (the same one while the size stays, else freed and mapped
// anew), the block copied in, the procedure run on a thread with the
// buffer's address, the block copied back; and result data it left in the
// debuggee read out and given back to it.
#pragma once

#include <cstdint>

namespace debugengine {

// The run itself is the engine core's rtq_run_procedure
// (program_model/runtime_requests/runtime_requests.h).

// Reads `size` bytes of result data at `address` into `buffer` (11962
// when they cannot be read) and gives them back (rtq_release_result).
void rtq_fetch_result(uint64_t address, void* buffer, uint32_t size, uint32_t thread);
// Gives result data back to the procedure: a run on the head alone, its
// address word naming them. 0, or 10 when it cannot run now.
int rtq_release_result(uint64_t address, uint32_t size, uint32_t thread);

}  // namespace debugengine
