// The operations of the layers above run control that a run reaches: the
// command layer's points and the subcommand layer. Until those layers are
// built here, each answers as a session without command points, modules of
// interest or subcommand state does: nothing to report, nothing refused.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/operands/subcommand_parser.h"
#include "debugger/engine/points/point_hit.h"

namespace debugengine {

// ---- points of the command layer ----
// The handler of a breakpoint, count point, flow-trace, data trace, data
// check or run-target point at a stop: 1 report, 0 go on. Breakpoints,
// count points and data checks have theirs; the others answer 0 until
// their layer lands.
int cmd_point_hit(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt);

// ---- subcommand layer ----
void ses_reset_run_flags();
// True when flow-trace collection or output is on, or a DTRACE or DATACHK
// entry exists.
bool ses_trace_or_checks_active();

}  // namespace debugengine
