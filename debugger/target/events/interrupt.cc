/*
 * Stops the debuggee on request and describes the stop through one representative thread.
 * tgt_interrupt halts the threads, gives way to a queued event if there is one, and otherwise
 * clears info->brk and passes it to tgt_report_stop. That function has the thread chosen first,
 * because the lookup, the instruction pointer and the location all depend on the number left in
 * brk.
 */
#include "debugger/target/events/interrupt.h"

#include "debugger/target/events/event_loop.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/registers.h"
#include "debugger/target/threads/thread_list.h"

namespace dbgtarget {

namespace {

// Nice values count downwards, so the sign is turned: nice 10 gives -10, nice -5 gives 5. Without
// a handle, or when the read fails, the stored priority stands.
int32_t priority_of(const thrdinf* entry) {
  int nice = 0;
  return entry->handle != 0 && debuggee_thread_nice(entry->handle, nice) ? -nice : entry->nPriority;
}

// Accepts null, so a failed lookup can be passed straight in.
bool runs_free(const tgtstate* state, const thrdinf* entry) {
  return entry != nullptr && !tgt_is_ended_number(state, entry->dwDBGThreadId) && entry->handle != 0 &&
         entry->suspend_count == 0;
}

}  // namespace

void tgt_pick_thread(dbginf* info) {
  tgtstate* state = info->state;
  struct brk& event = info->brk;
  const thrdinf* current = state->current_at_continue == 0
                               ? nullptr
                               : tgt_find_thread(info, state->current_at_continue, kByNumber);
  const thrdinf* chosen = nullptr;
  uint32_t suspend_count = 0;
  if (runs_free(state, current)) {
    chosen = current;
  } else {
    // There is no break, so the last free thread in list order wins.
    for (const thrdinf* entry = info->threads; entry != nullptr; entry = entry->next)
      if (runs_free(state, entry)) chosen = entry;
  }
  // Only this fallback, where no thread runs free, reports a suspend count other than 0.
  if (chosen == nullptr) {
    chosen = current != nullptr ? current : info->threads;
    if (chosen == nullptr) {
      event.dwDBGThreadId = 1;
      event.system_thread_id = 1;
      event.suspend_count = 0;
      event.priority = 0;
      return;
    }
    suspend_count = chosen->suspend_count;
  }
  event.dwDBGThreadId = chosen->dwDBGThreadId;
  event.system_thread_id = chosen->dwSysThreadId;
  event.suspend_count = suspend_count;
  event.priority = priority_of(chosen);
}

int32_t tgt_report_stop(dbginf* info, int32_t* detail) {
  tgt_pick_thread(info);
  thrdinf* entry = tgt_find_thread(info, info->brk.dwDBGThreadId, kByNumber);
  if (entry == nullptr) return kInterruptImpossible;
  // The thread being removed is reported with address 0; its registers and location are not read.
  if (entry->dwDBGThreadId == info->state->pending_removal) {
    info->brk.brakeaddrs = 0;
  } else {
    uint64_t ip = 0;
    if (!tgt_get_ip(entry, &ip)) return kInterruptImpossible;
    info->brk.brakeaddrs = ip;
    if (tgt_fill_location(info, detail) != 0) return kTgtSystemCall;
  }
  info->brk.type = kEventInterrupt;
  return kTgtOk;
}

int32_t tgt_interrupt(dbginf* info, int32_t* detail) {
  tgtstate* state = info->state;
  if (tgt_stop_others(info, 0) != 0) return kInterruptImpossible;
  // An event that arrived while the threads were stopped is taken first.
  if (state->queue_head != nullptr) return kInterruptImpossible;
  info->brk = {};
  return tgt_report_stop(info, detail);
}

}  // namespace dbgtarget
