// Thread lists the analysis makes or rewrites: the "&" form holds the
// selected thread, "*" one empty item.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The selected thread and the session's current thread; 0 in a session
// without a thread table (a debuggee that never started).
uint32_t opr_selected_thread();
uint32_t opr_current_thread();

// A new list of `kind` with one item holding `thread`: 0 or 100.
int opr_make_thread_list(uint8_t kind, uint32_t thread, thread_list** list);
// Without a list, one of kind 0 holding the selected thread; a list of
// kind 0 gets that single item instead of its own. 0 or 100.
int opr_default_thread(thread_list** list);

}  // namespace debugengine
