// The thread operations of the API entries (select, hold, suspend,
// resume, the thread list's values) by thread identifier; a thread the
// table does not hold gives 0, -1 or null as each says.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {

uint32_t thr_selected();
// 0 for thread 0; else selects the thread, reloads the stop data for it and
// chooses the subcommand list again from the kept stop: 1.
int thr_check_selectable(uint32_t thread);
// Selection bits as the table walk takes them; neither 1 nor 2 adds both,
// neither 4 nor 8 adds both. thr_visit: the visits, -1 when a callback
// answered other than 0 or 1; thr_count ends the call with -3 there.
uint32_t thr_count(uint16_t selection);
int thr_visit(uint16_t selection, thr_thread_callback callback, void* data);
// 1 with the entry's value(s), 0 for a thread missing from the table.
int thr_suspend_count(uint32_t thread, uint32_t* out);
int thr_state_pair(uint32_t thread, uint32_t* word_1, uint32_t* word_2);
int thr_state_value(uint32_t thread, int32_t* priority);
int thr_state_id(uint32_t thread, uint32_t* sys_thread_id);
int thr_stop_details(uint32_t thread, tgt_location** location, void** program, uint16_t* statement,
                     uint32_t* offset);
frm_stack* thr_frame_list(uint32_t thread);
// 0 with the stop position record filled; 1 for thread 0.
int thr_stop_rpo(uint32_t thread, RPO** rpo, uint16_t pool);
// 1 with the hold flag set (on) or cleared; 0 for a missing thread.
int thr_set_hold(uint32_t thread, int on);
// The suspension count after the call; -1 for a thread missing or not
// live (no target call), -2 / -3 when the target answered 8 / 9.
int thr_suspend(uint32_t thread);
int thr_resume(uint32_t thread);

}  // namespace debugengine
