/*
 * Turns the raw events of the traced program into at most one report in info->brk for each
 * continue. dbqrcont goes through continue_debuggee, which clears what the last report left, steps
 * the thread off its breakpoint and then waits. tgt_wait_events_from takes an event from its
 * caller, the queue or wait_one, and handle passes it to a handler whose Handled value decides
 * what follows. Calls nest: on_breakpoint can call tgt_step_over, which feeds its event back into
 * tgt_wait_events_from. They share tgtstate, chiefly continue_mode, event_thread, stepping_over
 * and pending_removal, so the order in which these are set matters.
 */
#include "debugger/target/events/event_loop.h"

#include <algorithm>
#include <chrono>

#include "debugger/target/common/calling_thread.h"
#include "debugger/target/common/target_memory.h"
#include "debugger/target/events/emulated_steps.h"
#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/exception_box.h"
#include "debugger/target/events/interrupt.h"
#include "debugger/target/events/linker_hook.h"
#include "debugger/target/events/program_replaced.h"
#include "debugger/target/events/shared_terminal.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/modules/module_loaded.h"
#include "debugger/target/modules/module_registration.h"
#include "debugger/target/queries/name_arrays.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/registers.h"
#include "debugger/target/threads/thread_list.h"

namespace dbgtarget {

namespace {


// What a handler decided: wait_on drops the event and waits for another, taken reports what brk
// holds, restart clears brk and begins the same wait again, and failed ends the wait with
// loop.result.
enum class Handled { wait_on, taken, restart, failed };

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{100};

// State of one tgt_wait_events_from call. wait_mode is a working copy that changes as events are
// absorbed, so a later wait may run under another mode than the caller asked for.
struct Loop {
  dbginf* info;
  int32_t wait_mode;
  int32_t purpose;
  int32_t* detail;
  int32_t result = 0;
  // When the poll routine is asked next: every 100 ms of a polled wait,
  // however many events the loop takes meanwhile (on Linux each signal of
  // the debuggee is one).
  Clock::time_point next_poll = Clock::now() + kPollInterval;
};

Handled fail(Loop& loop, int32_t detail) {
  *loop.detail = detail;
  loop.result = kTgtSystemCall;
  return Handled::failed;
}

Handled fail_with(Loop& loop, int32_t result) {
  loop.result = result;
  return Handled::failed;
}

// A higher nice value means a lower priority, hence the sign change: nice 5 is reported as -5. The
// stored value serves when the handle is 0 or the nice value can't be read.
int32_t priority_of(const thrdinf* entry) {
  int nice = 0;
  return entry != nullptr && entry->handle != 0 && debuggee_thread_nice(entry->handle, nice) ? -nice : entry->nPriority;
}

void fill_thread_members(struct brk& event, const thrdinf* entry, uint32_t suspend_count) {
  event.dwDBGThreadId = entry->dwDBGThreadId;
  event.system_thread_id = entry->dwSysThreadId;
  event.suspend_count = suspend_count;
  event.priority = priority_of(entry);
}

// Settles the signal of the last event before the next is taken: it goes
// on only when the continue mode says so (or it is fatal).
void settle_last_event(tgtstate* state) {
  // Mode 1 is set by on_signal for a first-chance signal, which therefore stays in the tracee and
  // reaches the program.
  if (tracee* last = tgt_tracee(state, state->event_thread); last != nullptr && state->continue_mode != 1 &&
                                                              !last->always_deliver)
    last->signal = 0;
}

void process_ended(tgtstate* state) {
  state->alive = 0;
  close_debuggee_memory(state->memory_fd);
  state->memory_fd = -1;
}

Handled exception_tail(Loop& loop, uint64_t address) {
  loop.info->brk.brakeaddrs = address;
  if (int32_t filled = tgt_fill_location(loop.info, loop.detail); filled != 0) return fail_with(loop, filled);
  return Handled::taken;
}

// The order of the tests matters: the linker hook, a breakpoint lifted since the hit, temporary
// breakpoints and the program's own breakpoint instructions are sorted out first, so that what
// remains is a planted breakpoint to report.
Handled on_breakpoint(Loop& loop, const debug_event& event) {
  dbginf* info = loop.info;
  tgtstate* state = info->state;
  const uint64_t at = event.address;
  thrdinf* thread = tgt_find_thread(info, event.thread_id, kBySystemId);
  if (thread == nullptr) return fail(loop, 20442);
  if (tgt_is_linker_hook(state, at)) {
    int32_t hooked = tgt_linker_hook_hit(info, thread, loop.detail);
    return hooked == 0 ? Handled::wait_on : fail_with(loop, hooked);
  }
  uint8_t byte = 0;
  addrinf where{};
  where.addrs = at;
  int32_t ignored = 0;
  // A breakpoint still in the table stands in the code: only one that is
  // not has its byte read.
  if (!tgt_saved_byte(state, at, &byte) && dbqrdata(info, 0, &where, &byte, 1, &ignored) == 0 &&
      byte != kBreakpointByte) {
    // Lifted after it was hit: the thread runs the instruction that was there.
    tgt_set_ip(thread, at);
    return Handled::wait_on;
  }
  uint64_t module_base = 0;
  const bool exec_entry = tgt_is_exec_entry(state, at);
  // Result 0 means that a temporary breakpoint stood here and is lifted; the others of the same
  // module then go too. kNoBreakpointThere leaves the address to the tests below.
  switch (int32_t lifted = tgt_lift_temp(state, thread, at, &module_base, loop.detail)) {
    case 0:
      tgt_lift_temps_of(state, module_base);
      if (!exec_entry) return Handled::wait_on;
      // The new program of an execve stands at its entry point.
      if (int32_t reached = tgt_program_entry_reached(info, thread); reached != 0) return fail_with(loop, reached);
      return loop.purpose == kForContinue ? Handled::taken : Handled::wait_on;
    case kNoBreakpointThere: break;
    default: return fail_with(loop, lifted);
  }
  uint8_t saved = 0;
  if (!tgt_saved_byte(state, at, &saved)) {
    // A breakpoint instruction of the debuggee's own: passed over.
    return tgt_set_ip(thread, at + 1) ? Handled::wait_on : fail(loop, 20421);
  }
  if (loop.purpose == kForDraining) return Handled::wait_on;
  // The breakpoint instruction has already run: hit at 0x401000, the thread stands at 0x401001 and
  // is put back to 0x401000, where the original instruction is still to be run.
  if (!tgt_set_ip(thread, at)) return fail(loop, 20423);
  // A mark still set means that this stop was reported before, so it is stepped over now and not
  // reported a second time.
  if (thread->step_over_pending == 1 && thread->breakpoint_address == at) {
    // Resumed onto the same breakpoint without stepping over it.
    int32_t stepped = tgt_step_over(info, thread, at, loop.detail);
    if (stepped == kNoBreakpointThere || (stepped == 0 && info->brk.type == kEventNone)) {
      thread->step_over_pending = 0;
      return Handled::restart;
    }
    // Also reached with stepped 0, when another event came instead of the step: the nested wait
    // has filled brk and run finish, so its result is passed up unchanged.
    return fail_with(loop, stepped);
  }
  info->brk.type = kEventBreakpoint;
  // The mark makes the next continue_debuggee step over this address; breakpoint_address lets it
  // notice that the thread has been moved meanwhile.
  thread->step_over_pending = 1;
  thread->breakpoint_address = at;
  return exception_tail(loop, at);
}

Handled on_signal(Loop& loop, const debug_event& event) {
  dbginf* info = loop.info;
  tgtstate* state = info->state;
  if (event.first_chance) {
    // Mode 1 lets the signal through at the next continue, whether or not it is reported here.
    state->continue_mode = 1;
    if (!state->report_first_chance && !tgt_stopped_for_terminal(state, event.exception)) {
      // The signal goes to the debuggee's own handler.
      // A limited long wait keeps its limit.
      if (loop.wait_mode != kWaitLong) loop.wait_mode = loop.wait_mode != kWaitForever ? kWaitPolled : kWaitForever;
      return Handled::wait_on;
    }
    info->brk.type = kEventFirstChance;
  } else {
    // The next continue turns mode 2 into 0, so a last-chance signal is dropped unless the tracee
    // is marked always_deliver.
    state->continue_mode = 2;
    info->brk.type = kEventLastChance;
  }
  info->brk.signalno = event.exception;
  if (loop.purpose == kForContinue && tgt_debug_mode_box_wanted()) tgt_exception_box(info, event.address);
  return exception_tail(loop, event.address);
}

Handled on_exception(Loop& loop, const debug_event& event) {
  switch (event.exception) {
    case kExceptionBreakpoint: return on_breakpoint(loop, event);
    case kExceptionSingleStep:
      // Single steps matter while tgt_step_over runs; kEventNone in brk.type is how it learns that
      // the step was made.
      if (!loop.info->state->stepping_over) return Handled::wait_on;
      loop.info->brk.type = kEventNone;
      return exception_tail(loop, event.address);
    default: return on_signal(loop, event);
  }
}

Handled on_thread_created(Loop& loop, const debug_event& event) {
  dbginf* info = loop.info;
  thrdinf* entry = tgt_new_thread(info, event.thread_id);
  if (entry == nullptr) return fail_with(loop, kTgtNoMemory);
  // finish leaves brk alone for this event, so the thread members have to be filled here.
  fill_thread_members(info->brk, entry, entry->suspend_count);
  tgt_insert_thread(info, entry);
  info->brk.type = kEventThreadCreated;
  return Handled::taken;
}

// The entry stays in the list without a handle, and pending_removal holds its number until a later
// continue or a draining wait unlinks it. The priority is the one delivered with the event, not
// asked of the ended thread.
void report_end(dbginf* info, thrdinf* entry, int32_t priority, uint32_t exit_code) {
  info->brk.dwDBGThreadId = entry->dwDBGThreadId;
  info->brk.system_thread_id = entry->dwSysThreadId;
  info->brk.suspend_count = 0;
  info->brk.priority = priority;
  info->brk.exitcode = exit_code;
  info->state->pending_removal = entry->dwDBGThreadId;
  entry->handle = 0;
  entry->dwSuspendCount = 0;
  entry->location = addrinf{};
}

Handled on_thread_ended(Loop& loop, const debug_event& event, int32_t priority) {
  thrdinf* entry = tgt_find_thread(loop.info, event.thread_id, kBySystemId);
  // While the program is ended, a thread may end before its creation was
  // taken: there is nothing to report of it.
  if (entry == nullptr) return loop.purpose == kForDraining ? Handled::wait_on : fail(loop, 20445);
  report_end(loop.info, entry, priority, event.exit_code);
  loop.info->brk.type = kEventThreadEnded;
  return Handled::taken;
}

Handled on_process_ended(Loop& loop, const debug_event& event, int32_t priority) {
  dbginf* info = loop.info;
  thrdinf* entry = tgt_find_thread(info, event.thread_id, kBySystemId);
  // For an end made up by wait_one the thread id is the process id, which on Linux is also the id
  // of the first thread.
  if (entry == nullptr) return fail(loop, 20444);
  report_end(info, entry, priority, event.exit_code);
  info->brk.type = kEventProcessEnded;
  process_ended(info->state);
  return Handled::taken;
}

Handled on_module_loaded(Loop& loop, const debug_event& event) {
  if (loop.purpose == kForDraining) return Handled::wait_on;
  char path[520];
  if (!tgt_link_entry_path(loop.info->state, event.link_entry, path, sizeof path)) return Handled::wait_on;
  switch (int32_t loaded = tgt_module_loaded(loop.info, event.address, path, event.thread_id, loop.detail)) {
    case 0: return Handled::taken;
    case kModuleUnnamed:
    case kIndexNoName: return Handled::wait_on;
    default: return fail_with(loop, loaded);
  }
}

Handled on_module_unloaded(Loop& loop, const debug_event& event) {
  dbginf* info = loop.info;
  char name[520] = {};
  int32_t freed = tgt_module_freed(event.address, info->state, name);
  if (freed == kTgtUnknownModuleName) return Handled::wait_on;
  if (freed != 0) return fail(loop, 20428);
  lmntxt* chain = nullptr;
  if (!push_lmntxt(&chain, name, nullptr, nullptr)) return fail_with(loop, kTgtNoMemory);
  lmntxt** entries = lmntxt_array(&chain);
  if (entries == nullptr) {
    free_lmntxt_chain(chain);
    return fail_with(loop, kTgtNoMemory);
  }
  // The old array is released with its old count, and not until the new one exists, so a failure
  // above leaves info as it was.
  free_lmntxt_array(info->lmntxtpp, info->loadno);
  info->lmntxtpp = entries;
  info->loadno = 1;
  info->brk.type = kEventModuleUnloaded;
  return Handled::taken;
}

Handled on_program_replaced(Loop& loop) {
  dbginf* info = loop.info;
  if (int32_t replaced = tgt_program_replaced(info, loop.detail); replaced != 0) return fail_with(loop, replaced);
  if (loop.purpose != kForContinue || info->brk.type != kEventModuleUnloaded) return Handled::wait_on;
  return Handled::taken;
}

// For the two end events value carries the priority; the other events ignore it.
Handled handle(Loop& loop, const debug_event& event, int32_t value) {
  switch (event.code) {
    case kDebugException: return on_exception(loop, event);
    case kDebugCreateThread: return on_thread_created(loop, event);
    case kDebugExitThread: return on_thread_ended(loop, event, value);
    case kDebugExitProcess: return on_process_ended(loop, event, value);
    case kDebugLoadModule: return on_module_loaded(loop, event);
    case kDebugUnloadModule: return on_module_unloaded(loop, event);
    case kDebugCreateProcess: return Handled::wait_on;
    case kDebugExecProgram: return on_program_replaced(loop);
    default: return fail(loop, 20430);
  }
}

// One wait: the last event continued (not in the one-try mode), then the
// next event within the mode's limit. 1: an event in `event`; 0: brk was
// filled by an interrupt; negative: a failure or time-out.
int32_t wait_one(Loop& loop, debug_event& event, int32_t& value) {
  dbginf* info = loop.info;
  tgtstate* state = info->state;
  int32_t mode = loop.wait_mode;
  // A one-try wait looks for an event without setting the debuggee going. The other modes continue
  // the last event first, and continue_mode is reset afterwards so that the choice holds for one
  // event.
  if (mode != kWaitOnce) {
    if (!tgt_continue_event(info, state->continue_mode == 1)) {
      *loop.detail = 20417;
      return kTgtSystemCall;
    }
    state->continue_mode = 0;
  }
  const ctlinf* control = info->control;
  // Without an interruptible control block and a poll routine the wait has no limit. This also
  // keeps a null control from being used in the loop below.
  if (mode == kWaitPolled && (control == nullptr || control->run_mode != kRunInterruptible || control->poll == nullptr))
    mode = kWaitForever;
  if (mode < kWaitForever || mode > kWaitLong) {
    *loop.detail = 20419;
    return kTgtSystemCall;
  }
  for (;;) {
    int32_t slice = mode == kWaitForever ? -1 : mode == kWaitLong ? state->long_wait_ms : 100;
    if (mode == kWaitPolled) {
      const Clock::time_point now = Clock::now();
      if (now >= loop.next_poll) {
        loop.next_poll = now + kPollInterval;
        if (control->poll() != 0 && state->alive && !state->exit_reached) {
          int32_t interrupted = tgt_interrupt(info, loop.detail);
          if (interrupted != kInterruptImpossible) return interrupted;
        }
      }
      // Rounded up and at least 1: with 40.2 ms left the slice is 41. A deadline already passed
      // gives 1 and can't come out as -1, which stands for no limit.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(loop.next_poll - Clock::now()).count();
      slice = static_cast<int32_t>(std::max<int64_t>(1, left));
    }
    int32_t queued = 0;
    switch (tgt_next_event(info, slice, &event, &value, &queued)) {
      case NextEvent::got:
        if (queued != 0) return queued;
        return 1;
      case NextEvent::gone:
        // The system has no thread of it left: the end was not seen.
        event = debug_event{};
        event.code = kDebugExitProcess;
        event.thread_id = state->process_id;
        return 1;
      case NextEvent::timed_out: break;
    }
    if (mode == kWaitOnce) return kWaitTimedOut;
    if (mode == kWaitLong) return kWaitTimedOutLong;
  }
}

// Ends and thread creations have their thread members already. Other events get those of the
// thread the event came from; if it is not in the list, tgt_pick_thread is called instead.
int32_t finish(Loop& loop, uint32_t event_thread) {
  dbginf* info = loop.info;
  switch (info->brk.type) {
    case kEventProcessEnded:
    case kEventThreadCreated:
    case kEventThreadEnded: return kTgtOk;
    case kEventInterrupt: *loop.detail = 20448; return kTgtSystemCall;
    default: break;
  }
  if (const thrdinf* entry = tgt_find_thread(info, event_thread, kBySystemId)) {
    fill_thread_members(info->brk, entry, 0);
    return kTgtOk;
  }
  tgt_pick_thread(info);
  return kTgtOk;
}

}  // namespace

int32_t tgt_fill_location(dbginf* info, int32_t* detail) {
  addrinf where{};
  where.addrs = info->brk.brakeaddrs;
  int32_t converted = dbqrsect(info, &where, detail);
  // These two codes are hard failures. Another nonzero result still returns kTgtOk, so the event
  // is reported with its bare address.
  if (converted == kTgtSystemCall || converted == kTgtBadArgument) {
    *detail = 20424;
    return kTgtSystemCall;
  }
  if (converted != 0) return kTgtOk;
  info->brk.brakeldmnamep = where.loadname;
  info->brk.progid_name_ptr = where.progid_name_ptr;
  info->brk.brakesectntype = where.sectntype;
  info->brk.brakoffset = where.offset;
  return kTgtOk;
}

int32_t tgt_wait_events_from(dbginf* info, int32_t wait_mode, int32_t purpose, const debug_event* first,
                             int32_t* detail) {
  tgtstate* state = info->state;
  // An ended thread may still be listed. A draining wait unlinks it unless it is the sole entry;
  // for the other purposes the entry must still be found, or the wait fails.
  if (state->pending_removal != 0) {
    if (purpose == kForDraining) {
      if (info->threads != nullptr && info->threads->next != nullptr) {
        if (tgt_remove_thread(info, state->pending_removal) != 0) return kTgtBadArgument;
        if (state->current_at_continue == state->pending_removal) state->current_at_continue = 0;
        state->pending_removal = 0;
      }
    } else if (tgt_find_thread(info, state->pending_removal, kByNumber) == nullptr) {
      *detail = 20440;
      return kTgtSystemCall;
    }
  }
  Loop loop{info, wait_mode, purpose, detail};
  for (;;) {
    info->brk = {};
    debug_event event{};
    int32_t value = 0;
    Handled handled = Handled::wait_on;
    while (handled == Handled::wait_on) {
      // There is nothing left to wait for, so the end is reported again: detail is 21951 although
      // the result is kTgtOk.
      if (!state->alive) {
        *detail = 21951;
        info->brk.type = kEventProcessEnded;
        return kTgtOk;
      }
      if (first != nullptr) {
        event = *first;
        first = nullptr;
      } else {
        // Must come before event_thread is overwritten below, since it acts on the thread of the
        // previous event.
        settle_last_event(state);
        if (tgt_take_event(state, &event, &value)) {
          // wait_one resets the mode itself; an event from the queue bypasses it, so the reset is
          // made here.
          state->continue_mode = 0;
          if (tracee* traced = tgt_tracee(state, event.thread_id)) traced->held = 0;
        } else {
          int32_t waited = wait_one(loop, event, value);
          if (waited <= 0) return waited;
        }
      }
      state->event_thread = event.thread_id;
      state->event_code = event.code;
      // kWaitOnce skips the continue, so after an absorbed event a further wait in that mode would
      // not set the debuggee going again.
      if (loop.wait_mode == kWaitOnce) loop.wait_mode = kWaitForever;
      handled = handle(loop, event, value);
    }
    if (handled == Handled::failed) return loop.result;
    if (handled == Handled::taken) return finish(loop, event.thread_id);
    // restart: the same wait once more.
  }
}

int32_t tgt_wait_events(dbginf* info, int32_t wait_mode, int32_t purpose, int32_t* detail) {
  return tgt_wait_events_from(info, wait_mode, purpose, nullptr, detail);
}

// The step is first tried without running the thread. Failing that, the original byte is put back,
// the thread runs alone for one instruction and the breakpoint byte returns. The other threads
// must stand still because they share the code and could pass the address while its breakpoint is
// out.
int32_t tgt_step_over(dbginf* info, thrdinf* thread, uint64_t address, int32_t* detail) {
  tgtstate* state = info->state;
  uint8_t saved = 0;
  if (!tgt_saved_byte(state, address, &saved)) return kNoBreakpointThere;
  if (tgt_emulate_step(state, thread, address, saved)) {
    // Done without running the thread: nothing came of it.
    info->brk.type = kEventNone;
    return kTgtOk;
  }
  tgt_suspend_others(info, thread->dwSysThreadId);
  int32_t result = kTgtOk;
  if (write_debuggee(state->memory_fd, address, &saved, 1) != Transfer::done) {
    *detail = 20406;
    result = kTgtSystemCall;
  } else {
    settle_last_event(state);
    state->continue_mode = 0;
    state->stepping_over = 1;
    debug_event event{};
    if (tgt_run_alone(info, thread->dwSysThreadId, true, &event) == NextEvent::got) {
      if (event.code != kDebugException || event.exception != kExceptionSingleStep) {
        // Something came before the step (a signal): the breakpoint goes
        // back before the event is handled, so that the thread never runs
        // without it. It comes back to the breakpoint (from its signal
        // handler) still marked for the step over, which is made then.
        state->stepping_over = 0;
        write_debuggee(state->memory_fd, address, &kBreakpointByte, 1);
      }
      state->event_thread = event.thread_id;
      // A plain step comes back as kEventNone; another event is handled as in an ordinary
      // continue, and its report is left in brk for the caller.
      result = tgt_wait_events_from(info, kWaitForever, kForContinue, &event, detail);
    } else {
      *detail = 20408;
      result = kTgtSystemCall;
    }
    state->stepping_over = 0;
    // The byte is written back even after a failure, but result then keeps the first error. Once
    // the process has ended its memory descriptor is closed, so nothing is written.
    if (info->brk.type != kEventProcessEnded &&
        write_debuggee(state->memory_fd, address, &kBreakpointByte, 1) != Transfer::done && result == 0) {
      *detail = 20411;
      result = kTgtSystemCall;
    }
  }
  // Reached on failures too, so the threads suspended above don't stay stopped.
  tgt_resume_marked(info);
  return result;
}

}  // namespace dbgtarget

using namespace dbgtarget;

namespace {

int32_t continue_debuggee(dbginf* info, int32_t no_step_over, int32_t report_first_chance, int32_t* detail) {
  tgtstate* state = info->state;
  state->current_at_continue = info->brk.dwDBGThreadId;
  state->report_first_chance = report_first_chance;
  const ctlinf* control = info->control;
  // A stop request already waiting is answered before the program runs again. If no stop with an
  // address comes of it, the continue goes ahead.
  if (state->event_code != kDebugCreateThread && state->event_code != kDebugExitThread && !state->exit_reached &&
      control != nullptr && control->run_mode == kRunInterruptible && control->poll != nullptr && control->poll() != 0) {
    int32_t stopped = tgt_report_stop(info, detail);
    if (stopped == kTgtSystemCall) return stopped;
    if (stopped == 0 && info->brk.brakeaddrs != 0) return kTgtOk;
  }
  // These arrays belong to the previous report, so pointers a caller kept into them end here.
  free_lmntxt_array(info->lmntxtpp, info->loadno);
  info->lmntxtpp = nullptr;
  info->loadno = 0;
  free_text_array(info->objname, info->objno);
  info->objname = nullptr;
  info->objno = 0;
  if (state->pending_removal != 0 && info->brk.type == kEventThreadEnded && info->threads != nullptr &&
      info->threads->next != nullptr) {
    if (int32_t removed = tgt_remove_thread(info, state->pending_removal); removed != 0) return removed;
    if (state->current_at_continue == state->pending_removal) state->current_at_continue = 0;
    state->pending_removal = 0;
  }
  if (no_step_over == 0 && info->brk.type == kEventBreakpoint) {
    thrdinf* thread = tgt_find_thread(info, info->brk.dwDBGThreadId, kByNumber);
    uint64_t ip = 0;
    // If the instruction pointer was moved since the stop, the thread no longer stands on the
    // breakpoint and needs no step over.
    if (thread != nullptr && thread->step_over_pending == 1 && tgt_get_ip(thread, &ip) &&
        ip == thread->breakpoint_address) {
      int32_t stepped = tgt_step_over(info, thread, ip, detail);
      // A step that was made falls through to the ordinary wait; an event or failure in its place
      // is the result of this continue.
      if (stepped != kNoBreakpointThere && !(stepped == 0 && info->brk.type == kEventNone)) return stepped;
      thread->step_over_pending = 0;
    }
  }
  if (state->continue_mode == 2) state->continue_mode = 0;
  return tgt_wait_events(info, kWaitPolled, kForContinue, detail);
}

}  // namespace

// ptrace takes requests from the tracing thread alone, hence the check of the caller. The terminal
// is taken back whatever the result, so no return may come between giving and taking it.
extern "C" int32_t dbqrcont(dbginf* info, int32_t no_step_over, int32_t report_first_chance, int32_t* detail) {
  if (info == nullptr || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  tgtstate* state = info->state;
  if (!called_by_tracer(state)) return kTgtWrongState;
  if (!state->alive) return kTgtBadArgument;
  tgt_give_terminal(state);
  int32_t result = continue_debuggee(info, no_step_over, report_first_chance, detail);
  tgt_take_terminal(state);
  return result;
}
