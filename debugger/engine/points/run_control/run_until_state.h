// Run until (points/run_control/run_until.h): the pending target and what arms it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct loc_node;
struct prog_qual;
struct thread_list;
struct frm_frame;

struct run_until_state {
  loc_node* target;             // a copy of the RUNT location (pool 1); null none
  prog_qual* programs;          // copies of its IN or PROC qualifiers
  thread_list* thread_operand;  // ENTRY and EXIT: THREAD(&) or THREAD(*)
  frm_frame* next_frame;        // NEXT: the selected thread's first frame when planted
  frm_frame* out_frame;         // OUT: the program frame whose return is awaited
  uint8_t reached;              // 1 after a run-until stop
  uint8_t flags;                // bit n-1: the check hook reacts to flow event n
  uint32_t thread;              // the thread of a run-until still pending, 0 none
};
// The current session's.
run_until_state& ses_run_until();

}  // namespace debugengine
