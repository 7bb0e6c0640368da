// The frame operations: walks and queries over a thread's frames, frames
// made at entries and freed at exits, positions taken from the machine
// state, the rebuild from the machine stack and the drops on thread events.
// Threads are named by their identifier; a thread the table does not hold
// has no frame list.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/frames/frame_record.h"

namespace debugengine {

// ---- walks and queries ----

// The head of the thread's list (0: the selected thread); null without one.
frm_frame* frm_first(uint32_t thread);
// The next program frame after `frame` (from the head, itself counted, for
// null), or null.
frm_frame* frm_next_program(uint32_t thread, frm_frame* frame);
// Frames from `frame` (inclusive) to `stop` (exclusive, null the end) of
// the same program and not hidden.
uint32_t frm_count_generation(const frm_frame* frame, const frm_frame* stop);
uint32_t frm_count_depth(const frm_frame* frame, const frm_frame* stop);
// 0 found (n = 0: the newest invocation; else generation n counted from
// the oldest), 1 no invocation before `stop`, 4 fewer than n invocations.
int frm_find_generation(uint32_t thread, const prg_node* program, uint32_t n, const frm_frame* stop,
                        frm_frame** found);
uint32_t frm_item_flags(const frm_frame* frame);
// 0 with the innermost positioned frame, its program and its to-position;
// 10 no program frame (or a temporary one); 11 no usable position.
int frm_current_position(uint32_t thread, frm_frame** frame, prg_node** program, int16_t* section,
                         uint32_t* offset);
// 0 or 1 (no position); internal error 11007 for a frame of another kind.
int frm_position(uint32_t thread, const frm_frame* frame, prg_node** program, int16_t* section, uint32_t* offset);

// ---- making and the list ----

frm_frame* frm_new_program(prg_node* program, uint32_t entry_ordinal, uint32_t thread);
frm_frame* frm_new_hidden(prg_node* program, uint32_t entry_ordinal, uint32_t thread);
void frm_free(frm_frame* frame);
void frm_push(uint32_t thread, frm_frame* frame);
void frm_remove(uint32_t thread, frm_frame* frame);
frm_frame* frm_exited(uint32_t thread);
void frm_set_exited(uint32_t thread, frm_frame* frame);
void frm_push_position(frm_frame* frame);
void frm_pop_position(frm_frame* frame);
void frm_clear_position(uint32_t thread);

// ---- positions from the machine state ----

// The call position rule: the statement range of the frame's program that
// holds (section, offset), else the 5 bytes of the call before it.
void frm_apply_call_rule(frm_frame* frame, int16_t section, uint32_t offset);
// A return address; 0 none, 1 not found.
uint64_t frm_caller_address(uint32_t thread, uint16_t mode);
int frm_set_call_position(uint32_t thread, uint16_t mode);
int frm_check_return(uint32_t thread, uint64_t address);
int frm_enter_position(uint32_t thread, uint64_t address);
void frm_restore_position(uint32_t thread);
int frm_return_position(uint32_t thread, prg_node** program, int16_t* section, uint32_t* offset);
// 1 with the program and position of a debuggee address (0, 0 in entry or
// exit code), 0 when no program holds it.
int frm_address_position(uint64_t address, prg_node** program, int16_t* section, uint32_t* offset);

// ---- the rebuild from the machine stack ----

int frm_build_stack(uint32_t thread);
// One thread, or every live thread for 0.
void frm_build_stacks(uint32_t thread);
// Hidden frames take over the following frames of their program.
void frm_merge_hidden(frm_frame* head);

// ---- the stop-position synchronization ----

// Brings the frames to where the thread stopped (`address`) for this stop
// and sets the thread's stop position (none when the address lies in no
// program and nothing matches).
void frm_stop_position(uint32_t thread, uint64_t address);
// Undoes what frm_stop_position did and clears the stop position.
void frm_stop_end(uint32_t thread);

// ---- thread events ----

void frm_drop_all(uint32_t thread, uint16_t reason);
void frm_on_target_event(uint32_t thread, uint16_t event, uint64_t datum);
void frm_on_thread_event(uint16_t event, uint32_t thread);

// 1 when the thread has no program frame, or its innermost program frame
// belongs to `program` and holds a resume position.
int frm_resume_held(uint32_t thread, const void* program);

}  // namespace debugengine
