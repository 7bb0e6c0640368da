// The run-control subcommand entries: the flow trace, the back trace over
// it, the call path, the scope and SKIP.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/runcontrol/back_trace.h"
#include "debugger/engine/runcontrol/call_path.h"

namespace debugengine {

// Starts collecting the statements every thread runs, keeping at least
// the last `keep` (0: 65535); a second call starts again.
DEBUGENGINE_EXPORT int16_t DBQ_FTR(dbq_session* handle, const void* block, ERR** err, uint16_t keep);
// Ends the collection and drops what it holds (message 3920 without one).
DEBUGENGINE_EXPORT int16_t DBQ_DFTR(dbq_session* handle, const void* block, ERR** err);
// Part of the collected trace, newest first: `unit` 0 every record, 1 the
// named ones; `count` records (0: 65535); the text gives the direction.
DEBUGENGINE_EXPORT int16_t DBQ_BKTR(dbq_session* handle, const void* block, ERR** err, uint16_t unit,
                                    uint16_t count, FTR** ftr);
// The selected thread's call path, innermost first (null when empty).
DEBUGENGINE_EXPORT int16_t DBQ_CALS(dbq_session* handle, const void* block, ERR** err, void* unused, CLS** cls);
// Sets the implicit program qualification from the operand.
DEBUGENGINE_EXPORT int16_t DBQ_SCOP(dbq_session* handle, const void* block, ERR** err);
// Moves the selected thread's resume point to the statement the operand
// names and describes where it stands now (`rpo`, the caller's record).
DEBUGENGINE_EXPORT int16_t DBQ_SKIP(dbq_session* handle, const void* block, ERR** err, RPO* rpo);

}  // namespace debugengine
