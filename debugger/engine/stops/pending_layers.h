// The operations of the layers above run control that a run reaches: the
// call-stack frames, the handlers of the points found at a stop, the
// runtime's notices and the subcommand layer. Until those layers are built
// here, each answers as a session without frames, point handlers, modules
// of interest or subcommand state does: nothing to report, nothing refused.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/subcommand_parser.h"
#include "debugger/engine/points/point_hit.h"

namespace debugengine {

// ---- call-stack frames ----
void frm_build_stacks(uint32_t thread);
void frm_check_return(uint32_t thread, const tgt_location* location);
void frm_on_target_event(uint32_t thread, uint16_t what, uint64_t datum);
void frm_set_call_position(uint32_t thread, uint16_t value);
void frm_enter_position(uint32_t thread, uint64_t datum);
void frm_restore_position(uint32_t thread);
void frm_clear_position(uint32_t thread);
void frm_on_thread_event(uint16_t event, uint32_t thread);
void ses_apply_switches_at_frame(uint32_t thread);
// 1 when the thread has no program frame, or its innermost program frame
// belongs to `program` and holds a resume position: the points there then
// show only the switch kinds a resume needs. The frames are not kept yet,
// so nothing is hidden (0).
int frm_resume_held(uint32_t thread, const void* program);

// ---- points ----
// The handler of one point kind at a stop: 1 report, 0 go on.
int pnt_handle(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt);

// ---- runtime notices ----
// The sub-kind (1-8) of the notice at the runtime's hook, with its datum and
// data; 0 when it is none of those.
uint16_t rtq_decode_notification(uint32_t thread, uint64_t* datum, void** data);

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
// Turns the stop switches of the codes in `codes` (7, 24, 96, 384, 1536)
// on or off.
void ses_set_switches(uint16_t codes, bool on);

}  // namespace debugengine
