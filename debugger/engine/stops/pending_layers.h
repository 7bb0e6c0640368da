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
// check or run-target point at a stop: 1 report, 0 go on.
int cmd_point_hit(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt);

// ---- subcommand layer ----
// 0 analysed, 1 refused (messages queued), 100 no memory.
int opr_analyze(void* parsed, void** first, void** second);
// The thread operand of an analysed command: 1 with the thread (0 for all
// threads), 0 when the command has none.
int opr_thread_operand(const void* command, uint32_t* thread);
// The CANCEL bits of a rerun command (bit 0 BREAK, 1 COUNT, 2 FTRACE,
// 3 DTRACE, 4 DATACHK); 0 keeps every kind of point.
uint8_t opr_rerun_cancels(const void* command);
int runt_setup(void* first, void* second);
void runt_clear();
void ses_reset_run_flags();
void ftr_start(uint16_t a, uint16_t b);
void ftr_stop(uint16_t a);
// True when flow-trace collection or output is on, or a DTRACE or DATACHK
// entry exists.
bool ses_trace_or_checks_active();

}  // namespace debugengine
