// The operations of the layers above run control that a run reaches: the
// command layer's points and the subcommand layer's state of a run.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/points/point_table/point_hit.h"

namespace debugengine {

// ---- points of the command layer ----
// The handler of a breakpoint, count point, data trace or data check point
// at a stop: 1 report, 0 go on; a point of any other kind answers 0 (the
// switch kinds, the flow trace's and run targets' have handlers of their
// own, points/point_table/point_handlers.cc).
int cmd_point_hit(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt);

// ---- subcommand layer ----
// Called before every run; the subcommand layer keeps no flags of a run,
// so there is nothing to reset.
void ses_reset_run_flags();
// True when flow-trace collection or output is on, or a DTRACE or DATACHK
// entry exists.
bool ses_trace_or_checks_active();

}  // namespace debugengine
