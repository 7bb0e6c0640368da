// The start-up sequence of a new session: the start request, the target
// started or attached, the thread table, and the stops of the start and
// of the modules loaded so far drained without a report.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// 0 started (the outputs given are filled); -3 memory shortage; or the
// target layer's answer for a start it refused.
int16_t ses_start(uint32_t process_id, const char* program, uint16_t detach, const char* parameters,
                  const char* const* directories, ctlinf* control, LID** lid, uint32_t* process_id_out, TLT** tlt);
// Starts the debuggee of the session's start request, builds its thread
// table, and takes the stops of the start (into `first`) and of the
// modules loaded so far (into `second`) without running it; the engine's
// hooks are registered at the session's first start. 0, or the target
// layer's answer for a start it refused.
int ses_start_debuggee(EVT* first, EVT* second, uint32_t* process_id, bool first_start);
// Registers the engine's hooks of debug information changes and prepares
// the code-set work buffers.
void ses_register_hooks();
// Ends a session: the debuggee quit when there is one, the clean-up list
// run, the pools and the trace library released, the block freed.
void ses_free_session(dbq_session* session);
// The identification check of every entry taking a handle.
bool ses_is_session(const dbq_session* handle);

}  // namespace debugengine
