// The deferred event queue: events of other threads that arrived while
// one thread was being served, handed out oldest first before any wait.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// 0, or kTgtNoMemory when no node can be had.
int32_t tgt_queue_event(tgtstate* state, const debug_event& event, int32_t value);
// false when the queue is empty.
bool tgt_take_event(tgtstate* state, debug_event* event, int32_t* value);
void tgt_free_queue(tgtstate* state);

}  // namespace dbgtarget
