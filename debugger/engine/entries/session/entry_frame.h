// The frame every DBQ_ entry runs its work in. The internal-error exit and
// the memory-shortage exits leave the work by throwing engine_exit, which
// only this frame catches: destructors of the frames in between run, which a
// long jump across C++ frames would skip. After such an exit the call's
// result is the session's status and no ERR is built; the queued messages
// are dropped and pools 0 and 2 released as at a normal end, so an entry
// that keeps failing does not keep growing the work memory.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {

// Makes `session` the current session of this thread (current_session(),
// entries/session/session_block.h).
void ses_enter(dbq_session* session);
// True while a session is current on this thread.
bool ses_is_current();
// After an exit: the queued messages dropped and the work pools released;
// the session's status.
int16_t ses_exit_status();

// Thrown only by leave_call; never crosses an extern "C" entry.
struct engine_exit {};

// Sets the session's status and leaves the work of the current call.
[[noreturn]] void leave_call(int16_t status);

// Runs `work` (which answers the entry's result) as the current session's
// call. On a normal end the queued messages become *err (when err is not
// null) and the work pools are released.
template <typename Work>
int16_t run_in_entry_frame(dbq_session* session, ERR** err, Work&& work) {
  ses_enter(session);
  ses_data_may_change();
  try {
    int16_t result = work();
    if (err != nullptr) *err = svc_make_err();
    svc_free_work_pools();
    return result;
  } catch (const engine_exit&) {
    return ses_exit_status();
  }
}

// The entry's answer to a step's status: 0 go on, 1 refused, 100 no
// memory (-3); any other status is the internal error `internal`.
int16_t step_result(int status, uint16_t internal);

}  // namespace debugengine
