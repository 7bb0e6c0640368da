// DBQ_THL's list of threads, each with where it stands.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The list of `thread` (0: every thread of the table, live and ended) in
// the caller's memory, ascending by ID; null when there is no thread to
// list (one thread neither live nor ended). 1 built, 0 memory shortage.
int thr_list_build(uint32_t thread, thread_info_list** list);
// One thread's entry: where it stands (RPO in the caller's memory), its
// system ID, EFFECT, state and current-thread bytes, suspension count,
// state words and priority.
void thr_fill_info(thread_info* info, uint32_t thread);

}  // namespace debugengine
