// What the points do while the program runs: a thread reaching a
// breakpoint is counted and maybe stopped, one reaching a count point is
// counted; changes of the debug information, a rerun and the session's
// end remove or reset points; a thread's end frees its counters.
#pragma once

#include <cstdint>

#include "debugger/engine/points/breakpoints/point_records.h"

namespace debugengine {

// 1 stop (the stop record says so), 0 go on.
int pnt_break_hit(uint32_t thread, prg_node* program, uint16_t section, uint32_t address, point_record* record);
// Always 0: count points never stop.
int pnt_count_hit(uint32_t thread, prg_node* program, uint16_t section, uint32_t address, point_record* record);

// The debug-information change hooks of categories 11 and 12.
void brk_module_event(uint16_t code, prg_node* root);
void cnt_module_event(uint16_t code, prg_node* root);
// The thread-event report hooks of categories 11 and 12.
void brk_thread_ended(uint16_t event, uint32_t thread);
void cnt_thread_ended(uint16_t event, uint32_t thread);

// A newly read unit's programs take the operands parked for them: set or
// applied under their IDs, their messages queued as setting errors.
void brk_load_unit(prg_node* root);
void cnt_load_unit(prg_node* root);
// The family's deferred list kind.
uint16_t pnt_parked_list(const point_family& family);

// Every point of the family in the unit removed, or only their counters.
void pnt_delete_all(const point_family& family, prg_node* root);
void pnt_reset_counters(const point_family& family, prg_node* root);

}  // namespace debugengine
