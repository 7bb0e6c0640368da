// The operations of the layers above run control that a run reaches: the
// command layer's points, the runtime's notices and the subcommand
// layer. Until those layers are built here, each answers as a session
// without command points, modules of interest or subcommand state does:
// nothing to report, nothing refused.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/operands/subcommand_parser.h"
#include "debugger/engine/points/point_hit.h"

namespace debugengine {

// ---- points of the command layer ----
// The handler of a breakpoint, count point, flow-trace, data trace, data
// check or run-target point at a stop: 1 report, 0 go on. Breakpoints and
// count points have theirs; the others answer 0 until their layer lands.
int cmd_point_hit(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt);

// ---- runtime notices ----
// The sub-kind (1-8) of the notice at the runtime's hook, with its datum and
// data; 0 when it is none of those.
uint16_t rtq_decode_notification(uint32_t thread, uint64_t* datum, void** data);

// ---- subcommand layer ----
int runt_setup(void* first, void* second);
void runt_clear();
void ses_reset_run_flags();
void ftr_start(uint16_t a, uint16_t b);
void ftr_stop(uint16_t a);
// True when flow-trace collection or output is on, or a DTRACE or DATACHK
// entry exists.
bool ses_trace_or_checks_active();

}  // namespace debugengine
