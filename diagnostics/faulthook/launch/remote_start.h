// Starting the tool on another machine, where the remote debugging server
// runs: the hook connects to that server, looks up the tool's registration
// there (request 1284), has the server start it with a command line made
// for this process (request 1283), serves the requests the started tool
// sends back over the same connection, and then waits for the event as
// for a local start. The tool's side reaches this process's event through
// the process (pidfd_getfd) once it may trace it.
#pragma once

#include "diagnostics/faulthook/launch/start_result.h"
#include "diagnostics/faulthook/launch/tool_start.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {

// kAttached, kToolEnded (the serving of the peer's requests failed, or
// nobody traces this process at the event), kNoSignal, kSystemCallFailed,
// kRemoteLookupFailed (8), kRemoteRefused (9) or kNetworkError (10), with
// the detail lines of the result's message.
StartResult start_remote(const ToolEntry& entry, const StartContext& context, Detail& detail);

}  // namespace faulthook
