// The timer of a session: one thread per session that waits, while no
// request holds the session, for its timeout and then removes it from the
// session table. Its results are the codes the session entries report
// under their own numbers.
#pragma once

#include <cstdint>

#include "web/session/session_record.h"

namespace websub {

// Timer results.
enum : int32_t { kTimerOk = 0, kTimerNotStarted = 1101, kTimerNoThread = 1102, kTimerNoEvent = 1202 };

// Starts the thread with the session held (state 1); its id goes into the
// timer. kTimerNotStarted when no thread can be had.
int32_t WBSUB_START_SESSION_TIMER(WBSUB_SESSION* session);
// The end of a request: the timeout runs from now (state 2).
int32_t WBSUB_RESUME_SESSION_TIMER(WBSUB_SESSION* session);
// A request takes the session: the timeout stops (state 1).
int32_t WBSUB_CANCEL_SESSION_TIMER(WBSUB_SESSION* session);
// The thread ends (state 3) and is waited for.
int32_t WBSUB_STOP_SESSION_TIMER(WBSUB_SESSION* session);

// The expiry removed the session: its thread ends on its own.
void forget_session_timer(WBSUB_SESSION* session);
// Stops every timer thread still running (the library is being unloaded).
void stop_all_session_timers();

}  // namespace websub
