// The stop pending on a thread: set from a target event, cleared with what
// it owns, and passed over by SKIP.
//
// After SKIP moved a thread past its stop, the next event at that address
// is the thread arriving where it was sent: a breakpoint there starts at
// step 2, passing over the switch points (step 0) and the trace, check and
// run-target kinds (step 1) that were handled before the SKIP, while a
// breakpoint planted there is still handled. The address then is cleared,
// so the next event there is handled in full.
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/stop_modules.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kSkippedSteps = 2;

bool is_request_kind(uint16_t kind) { return kind >= 14 && kind <= 17; }

// The address of a location in either form; 0 when a symbolic one names
// no place.
uint64_t absolute_address(const tgt_location* location) {
  if (location->address != 0 || location->module == nullptr || location->section == nullptr)
    return location->address;
  tgt_location copy{};
  if (loc_fill_from(&copy, 2, location) == 0) leave_call(-3);
  const uint64_t address = eng_location_to_address(&copy) == 0 ? copy.address : 0;
  loc_clear(&copy);
  return address;
}

}  // namespace

void thr_clear_stop(thr_entry* entry) {
  thr_state* state = entry->state;
  if (state == nullptr) svc_abort(10854);
  switch (state->stop_kind) {
    case kStopModulesLoaded:
    case kStopModulesUnloaded: stop_modules_free(static_cast<stop_module*>(state->stop_data)); break;
    case 14: rtq_free_messages(static_cast<rtq_message*>(state->stop_data)); break;
    case 15:
      if (state->stop_data != nullptr) svc_free(state->stop_data);
      break;
    case 16:
      if (state->stop_data != nullptr) rtq_free_block(state->stop_data);
      break;
    case 17:
      if (state->stop_data != nullptr) rtq_free_exception(static_cast<rtq_exception*>(state->stop_data));
      break;
    default: break;
  }
  // Kinds 2, 4, 7 and 18 hold a value in the data word.
  state->stop_data = nullptr;
  state->stop_datum = 0;
  state->stop_kind = kStopNone;
  state->stop_step = 0;
  loc_clear(&state->stop_location);
}

void thr_set_stop(thr_entry* entry, uint32_t serial, uint16_t kind, const tgt_location* location, uint64_t datum,
                  void* data, uint32_t suspend_count, uint32_t word_1, uint32_t word_2, int32_t priority) {
  thr_state* state = entry->state;
  if (state == nullptr || (entry->flags & kThreadLive) == 0) svc_abort(10858);
  thr_clear_stop(entry);
  if (is_request_kind(kind) && datum != 0) {
    state->stop_location.address = datum;
    if (eng_address_to_location(&state->stop_location) == 100) leave_call(-3);
  } else if (location != nullptr && loc_fill_from(&state->stop_location, entry->pool, location) == 0) {
    leave_call(-3);
  }
  state->stop_serial = serial;
  state->stop_kind = kind;
  state->stop_step = 0;
  state->stop_datum = datum;
  state->stop_data = data;
  state->suspend_count = suspend_count;
  state->thread_words[0] = word_1;
  state->thread_words[1] = word_2;
  state->priority = priority;
  if (state->skip_address != 0 && location != nullptr && state->skip_address == location->address) {
    state->skip_address = 0;
    if (kind == kStopBreakpoint) state->stop_step = kSkippedSteps;
  }
}

int thr_skip_stop(thr_entry* entry, const tgt_location* location) {
  thr_state* state = entry->state;
  if (state == nullptr || eng_skip_to(entry->thread, location) != 1) return 0;
  thr_clear_stop(entry);
  state->skip_address = absolute_address(location);
  thr_refresh(entry, true);
  thr_position(entry, 0);
  thr_position(entry, 1);
  return 1;
}

}  // namespace debugengine
