// Holding the failed process: all its threads seized and stopped, or all
// of them going on. A thread's own stops (signals, thread starts and
// ends) are met on the way; a signal met while holding is queued for the
// next wait rather than delivered.
#pragma once

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

enum class StopWaitResult { kGot, kInterrupted, kNoneLeft };

// Seizes every thread of the process (again until no new one turns up):
// 0, or kAttachRefused with the system's error in `detail`.
int32_t seize_process(AttachHandle& handle, int32_t& detail);

// Stops every thread that runs and waits for all of them; false when the
// process ended meanwhile (handle.ended).
bool hold_process(AttachHandle& handle);

// Lets every stopped thread go on with its pending signal.
void resume_process(AttachHandle& handle);

// The next stop or end of a thread of the process. Interrupted, when
// `interruptible`, once a termination request came (the program is asked
// to end); holding and ending the process are not interrupted.
StopWaitResult next_stop(AttachHandle& handle, platform::os::DebuggeeStop& stop, bool interruptible);

// Books a stop into the thread table: thread ends, new threads, exit
// events. true when the stop needs no further look (it was booked), false
// for a signal-delivery stop, which the caller decides on.
bool book_stop(AttachHandle& handle, const platform::os::DebuggeeStop& stop);

// A ptrace event stop's event number (0 for a signal-delivery stop).
int stop_event(int status);

// Releases every thread (each goes on with its pending signal).
void detach_process(AttachHandle& handle);

// Whether a termination request (SIGTERM, SIGINT) came while attached;
// the handlers are installed while an attachment exists.
void watch_for_termination(bool on);
bool termination_requested();

}  // namespace faultreport
