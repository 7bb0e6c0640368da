// What the front end is told at every stop: the subcommands it may give,
// the thread attributes, the thread list; the thread events the report
// hooks hear, and the per-stop data of the session.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {

struct prg_node;
struct frm_frame;

// Chooses the current subcommand list after a stop and sets or clears the
// runtime-request bit of run_flags (the flag byte and datum take no part).
void evt_stop_reason(uint8_t type, uint8_t flags, uint16_t detail, uint16_t datum, uint32_t thread,
                     uint16_t statement_flag);
// A copy of the current list in `pool`; null when the pool has no memory.
CCD* ses_copy_subcommands(uint16_t pool);
// The slot of `category`; a null procedure clears it.
int ses_set_report_hook(uint16_t category, report_hook procedure);
// Lets the frames follow thread event `event`, reports it to the hooks and
// updates the thread table.
void thr_apply_event(uint16_t event, uint32_t thread);

uint32_t thr_current_session();
uint16_t thr_attributes(uint32_t thread);
void thr_fill_tha(THA* tha, uint32_t thread);
// The threads that have not ended, in `pool`, in the table's walk order.
TLT* thr_build_tlt(uint16_t pool);
// The session's load-module IDs in `pool`.
LID* ses_build_lid(uint16_t pool);
// 1 when a live thread is not suspended (or there is none); else queues
// 4020 (flag 0) or 4004 (flag 1) and gives 0.
int ses_check_runnable(uint16_t flag);

void ses_load_stop_data(uint32_t thread, uint16_t scope_flag);
// Moves the stopped thread's resume point to (section, offset) of the
// program and reloads the stop data without touching the scope: 1, or 0
// when the thread is missing, the target cannot move it or memory is short.
int cmd_skip_target(uint32_t thread, prg_node* program, int16_t section, uint32_t offset);
// The range level of a statement run in `frame`: the frame's item flags
// plus the depth of the innermost paragraph range holding the statement.
uint16_t ses_range_level(const frm_frame* frame, const stmt_pos* position);
void ses_clear_stop_data(uint16_t flag);

void ses_set_mode(uint32_t value);
uint32_t ses_get_mode();

}  // namespace debugengine
