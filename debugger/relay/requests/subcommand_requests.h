// The handlers of the subcommand requests 2 to 29: each reads its mode list
// (the end request has none), its subcommand block and its scalars, calls
// its subcommand entry and writes ERR and the results. The breakpoint
// request appends the operand information of the new breakpoint, the
// continue and run requests the thread list, and the end request ends the
// kernel server's session.
#pragma once

#include <cstdint>

#include "debugger/relay/requests/request_frame.h"

namespace dbgrelay {

// The handler of subcommand request `code` (2-29), or null when the engine
// has no such entry.
request_handler subcommand_handler(uint32_t code);

}  // namespace dbgrelay
