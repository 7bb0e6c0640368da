// The debuggee as the target call layer holds it: its state block from a
// successful start to a successful quit, the runtime's entries inside it,
// and the blocks of the runtime requests.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct debuggee_state {
  ::dbginf* dbginf;
  uint64_t hook_address;     // QTR7LKTC, where the breakpoint stands; 0 none
  uint64_t request_entry;    // QTR7LKLB
  uint64_t alt_debug_entry;  // RTALDBGI, 0 while libruncorealt.so is not loaded
  // Runtime requests: the debuggee's request block (4096 bytes, made at the
  // first request) and the parameter block of the runtime procedure runs;
  // 0 none.
  uint64_t request_block;
  uint64_t pcob_block;
  uint32_t pcob_size;
};
// The current session's.
debuggee_state& ses_debuggee();

}  // namespace debugengine
