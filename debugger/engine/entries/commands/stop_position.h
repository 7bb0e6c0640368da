// Where a thread stands: the stop position record the run entries, the
// thread list and DBQ_WHER hand out.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Clears `rpo` and stores the thread; unless `thread_only`, adds the stop
// address and, for a thread standing in a program with debug information,
// its module, program, offset and translation unit, with texts from
// `pool`. Answers the statement-start flag. A null record or thread is an
// internal error.
uint16_t thr_fill_rpo(RPO* rpo, uint32_t thread, uint16_t pool, uint16_t thread_only);
// The same into a record allocated in `pool` (the run entries' form).
uint16_t thr_fill_rpo(uint32_t thread, RPO** rpo, uint16_t thread_only, uint16_t pool);

}  // namespace debugengine
