// Attaching to the failed process, waiting for what it does, and letting
// it go or ending it. Nothing is planted in the process: its threads are
// seized and stopped with ptrace, its modules read from procfs and their
// files; the only writes into it are the hook's bFaultlauncherRunning in
// watch mode and the registers and stack word of an ending _exit call.
#pragma once

#include <cstdint>

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

// The program's one attachment: the handle of the last successful attach
// until it is released or ended, else null.
AttachHandle* current_attachment();

// Attaches to `process_id`, holds it, learns its threads, modules,
// environment and command line, sets the watch, and then signals the
// hook's eventfd (`event_fd`, the descriptor number inside the process;
// -1 for none). 0 with the handle; kAttachRefused (detail: errno) when
// the system refuses the trace (the process is traced already, or gone);
// kProcessEndedDuringAttach; kWatchFailed; kEventSignalFailed (detail:
// errno); a module registration's result for the program's own image.
// A failed attach lets the process go and leaves no handle.
int32_t attach_process(uint32_t process_id, int event_fd, const WatchArea* watch, AttachHandle*& handle,
                       int32_t& detail);

// Waits until the process reports: the hook's notice (kEventNotice), an
// unhandled fault (kEventUnhandled, after the process's own handler had
// its chance), a write into the watched area from outside the runtime's
// libraries (kEventWatchHit), or its end (kEventEnded). With `pass_on` a
// pending unhandled fault is handed to the process, which ends it. The
// process is held again when the wait returns. 0 with handle.event;
// kBadArgument without a handle; kSystemFailure with kDetailWaitFailed
// when the wait fails or the program is asked to end.
int32_t wait_report_event(AttachHandle* handle, bool pass_on, int32_t& detail);

// Describes an address, reading the maps again when it lies in no known
// module (a library loaded after the attach).
int32_t describe_process_address(AttachHandle& handle, AddressDescriptor& where);

// Clears the watch and lets the process go on; frees the handle. 0, or
// kBadArgument without a handle.
int32_t release_process(AttachHandle*& handle);

// Ends the process with `exit_code` through its C library's _exit on a
// held thread (SIGKILL when that cannot be done) and waits for its end;
// frees the handle. 0, or kBadArgument without a handle.
int32_t end_process(AttachHandle*& handle, int32_t exit_code);

}  // namespace faultreport
