// Target events become pending stops on the thread table's entries; the
// run control takes them back one reportable step at a time, ended threads
// first.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {

// Stop kinds of a thread's pending stop.
enum : uint16_t {
  kStopPresent = 1,
  kStopProcessEnded = 2,
  kStopThreadCreated = 3,
  kStopThreadEnded = 4,
  kStopLastChance = 7,
  kStopInterrupted = 8,
  kStopFirstNotice = 10,
  kStopNoticeData = 14,
  kStopNoticeText = 15,
  kStopNoticeBlock = 16,
  kStopNoticeException = 17,
  kStopFirstChance = 18,
};

// One reportable step of a thread's stop (one per table, overwritten by
// each delivery).
struct stop_record {
  uint32_t thread;
  uint16_t kind;
  uint16_t step;
  tgt_location* location;  // the thread's stop location
  uintptr_t data;          // kinds 2, 4, 7, 18: the value; 5, 6: the module list; 14-17: the data
  uint64_t datum;          // kinds 10-17
  pnt_hit hit;             // kind 9
};

void evt_handle_target_event(thr_table* table, target_event* event);
// The next reportable step, or null when no thread has one.
stop_record* evt_next_stop(thr_table* table);
void evt_clear_event(target_event* event);
void evt_free_event(target_event* event);

// The step machine: true when the thread's stop has a reportable step now
// (*step gets its number, the hit record is filled for kind 9); false when
// the stop is used up, which then is cleared.
bool evt_next_step(thr_entry* entry, uint16_t* step, pnt_hit* hit);

}  // namespace debugengine
