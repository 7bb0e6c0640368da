/*
 * Runs the debuggee until a stop is worth reporting and fills the caller's EVT with it. Stops
 * already queued are taken first; when there are none, the debuggee is continued and its event
 * applied, which may queue new ones. Each stop goes to the handler of its kind together with a
 * step number, the stage its handling has reached. A handler answers 1 to report and 0 to go on,
 * and a step it has no action for is an internal error. The thread table is shared by all of this,
 * and frames must be positioned before handlers or stop data use them.
 */
#include "debugger/engine/points/stops/run_to_stop.h"

#include <cstring>

#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/threads/stop_modules.h"

namespace debugengine {
namespace {

// Set in the start switches, this bit keeps event 18 from the frames and hooks at exceptions and
// interrupts; notices apply the event regardless.
constexpr uint16_t kSuppressThreadEvents = 0x4000;

// Internal error for a step a handler has no action for.
[[noreturn]] void bad_step(uint16_t code) { svc_abort(code); }

// Step 0 applies the thread event and reports. Step 1 reports nothing, and any later step is an
// internal error of 10600 plus the stop kind.
int thread_handler(const stop_record& stop, EVT* evt) {
  if (stop.step != 0) {
    if (stop.step == 1 && stop.kind == kStopThreadEnded) {
      // The end of a thread takes two events: 4 at step 0, when the end is reported, and 5 here at
      // step 1, after which the run goes on.
      thr_apply_event(5, stop.thread);
      return 0;
    }
    if (stop.step == 1) return 0;
    bad_step(static_cast<uint16_t>(10600 + stop.kind));
  }
  switch (stop.kind) {
    case kStopPresent: thr_apply_event(1, stop.thread); evt->type = kEvtProgramStarted; break;
    case kStopProcessEnded:
      thr_apply_event(2, stop.thread);
      evt->type = kEvtProcessEnded;
      evt->exit_code = static_cast<uint32_t>(stop.data);
      break;
    case kStopThreadCreated: thr_apply_event(3, stop.thread); evt->type = kEvtThreadStarted; break;
    // Only kStopThreadEnded arrives here, since dispatch sends four kinds and the other three have
    // their own case.
    default:
      thr_apply_event(4, stop.thread);
      evt->type = kEvtThreadEnded;
      evt->exit_code = static_cast<uint32_t>(stop.data);
      break;
  }
  return 1;
}

// Whether a module stop is reported is the answer of dbi_update_modules, which gets 3 for loaded
// and 4 for unloaded modules.
int module_handler(const stop_record& stop, EVT* evt) {
  if (stop.step == 1) return 0;
  if (stop.step != 0) bad_step(static_cast<uint16_t>(10600 + stop.kind));
  return dbi_update_modules(stop.kind == kStopModulesLoaded ? 3 : 4, reinterpret_cast<stop_module*>(stop.data), evt);
}

void thread_event_18(uint32_t thread) {
  if ((ses_start().switches & kSuppressThreadEvents) == 0) thr_apply_event(18, thread);
}

int exception_handler(const stop_record& stop, EVT* evt) {
  if (stop.step == 1) return 0;
  if (stop.step != 0) bad_step(stop.kind == kStopLastChance ? 10607 : 10610);
  thread_event_18(stop.thread);
  evt->type = stop.kind == kStopLastChance ? kEvtLastChance : kEvtFirstChance;
  evt->exception_code = static_cast<uint32_t>(stop.data);
  return 1;
}

int interrupt_handler(const stop_record& stop, EVT* evt) {
  if (stop.step == 1) return 0;
  if (stop.step != 0) bad_step(10608);
  thread_event_18(stop.thread);
  evt->type = kEvtInterrupted;
  return 1;
}

// The point kinds of each step, in handling order; kinds that must not
// report have their internal error beside them (0: the result counts).
struct point_action {
  uint16_t kind;
  uint16_t must_not_report;
};
// The order within a row is the handling order. A kind may stand in more than one step, as 11 does
// in steps 1 and 2, and is then handled once in each.
const point_action kStep0[] = {{8, 0}, {4, 10611}, {18, 10612}, {1, 0}, {7, 10613}};
const point_action kStep1[] = {{11, 0}, {14, 0}, {15, 0}, {16, 0}};
const point_action kStep2[] = {{11, 0}};
const point_action kStep3[] = {{13, 0}, {12, 0}};
const point_action kStep4[] = {{5, 10614}, {3, 10615}, {2, 0}, {6, 0}, {9, 0}};

template <size_t N>
int run_point_actions(const point_action (&actions)[N], const stop_record& stop, EVT* evt) {
  int result = 0;
  for (const point_action& action : actions) {
    // The kinds of a hit are a bit set, so several points can share one address. With 0x102, bits
    // 8 and 1, step 0 handles kind 8 and then kind 1 and skips the rest.
    if ((stop.hit.kinds & (1u << action.kind)) == 0) continue;
    const int answer = pnt_handle(action.kind, stop.thread, &stop.hit, evt);
    if (action.must_not_report != 0 && answer != 0) svc_abort(action.must_not_report);
    // The answers are combined without leaving the loop: one reporting kind is enough to report,
    // yet the kinds after it must still be handled.
    result |= answer;
  }
  return result;
}

int point_handler(const stop_record& stop, EVT* evt) {
  switch (stop.step) {
    case 0: return run_point_actions(kStep0, stop, evt);
    case 1: return run_point_actions(kStep1, stop, evt);
    case 2: return run_point_actions(kStep2, stop, evt);
    case 3: return run_point_actions(kStep3, stop, evt);
    case 4: return run_point_actions(kStep4, stop, evt);
    default: svc_abort(10616);
  }
}

// Notices the frames consume are never reported; the others give the
// caller a copy of their data.
int notice_handler(const stop_record& stop, EVT* evt) {
  // This test precedes the step tests, so a consumed notice answers 0 at any step.
  if (stop.kind < kStopNoticeData) return 0;
  if (stop.kind > kStopNoticeException) svc_abort(10621);
  if (stop.step == 1) return 0;
  // The codes follow the kinds: 10617 for kStopNoticeData, then one more for each kind value above
  // it.
  if (stop.step != 0) bad_step(static_cast<uint16_t>(10617 + stop.kind - kStopNoticeData));
  thr_apply_event(18, stop.thread);
  void* data = reinterpret_cast<void*>(stop.data);
  switch (stop.kind) {
    case kStopNoticeData:
      evt->type = kEvtNotice;
      evt->notice_data = rtq_copy_messages(static_cast<const rtq_message*>(data), kCallerPool);
      break;
    case kStopNoticeText: {
      const char* text = static_cast<const char*>(data);
      const size_t length = text != nullptr ? std::strlen(text) : 0;
      // One byte is added for the terminator, so three characters take four bytes. A null text
      // gets a block of one byte and skips the copy, as memcpy may not be given a null source.
      char* copy = static_cast<char*>(alloc_or_leave(static_cast<uint32_t>(length + 1), kCallerPool, 1, 0));
      if (length != 0) std::memcpy(copy, text, length);
      evt->type = kEvtNoticeText;
      evt->notice_text = copy;
      break;
    }
    case kStopNoticeBlock:
      evt->type = kEvtNoticeBlock;
      evt->notice_block = data != nullptr ? rtq_copy_block(data, kCallerPool) : nullptr;
      break;
    default:
      evt->type = kEvtNoticeException;
      evt->notice_exception =
          data != nullptr ? rtq_copy_exception(static_cast<const rtq_exception*>(data), kCallerPool) : nullptr;
      break;
  }
  return 1;
}

int dispatch(const stop_record& stop, EVT* evt) {
  // Only the steps of one point stop see the debuggee unchanged between
  // them; every other stop may have moved threads, frames or units.
  if (stop.kind != kStopBreakpoint) ses_data_may_change();
  switch (stop.kind) {
    case kStopPresent:
    case kStopProcessEnded:
    case kStopThreadCreated:
    case kStopThreadEnded: return thread_handler(stop, evt);
    case kStopModulesLoaded:
    case kStopModulesUnloaded: return module_handler(stop, evt);
    case kStopLastChance:
    case kStopFirstChance: return exception_handler(stop, evt);
    case kStopInterrupted: return interrupt_handler(stop, evt);
    case kStopBreakpoint: return point_handler(stop, evt);
    default:
      // The notice kinds are a range, tested here after the single kinds; a value outside it is
      // internal error 10600.
      if (stop.kind >= kStopFirstNotice && stop.kind <= kStopNoticeException) return notice_handler(stop, evt);
      svc_abort(10600);
  }
}

// Continues the debuggee and applies the event it reports. While it runs
// no thread's frames hold what a stop added to them, and no frame mark is
// left; after the event the other threads are marked where they stand.
void continue_and_apply(thr_table* threads) {
  target_event event{};
  thr_table_position(threads, 0, 0, 0);
  thr_table_mark_frames(threads, nullptr);
  // The target is told whether thread suspension changed since the last continue, along with the
  // session's mode.
  const int answer = eng_continue_target(static_cast<int32_t>(threads->suspension_changed),
                                         static_cast<int32_t>(ses_run().mode), &event);
  if (answer == 1) svc_abort(10500);
  if (answer == 100) svc_abort(kInternalErrorMessage);
  if (answer != 0) svc_abort(10501);
  // Cleared only after the continue succeeded; the aborts above leave the change recorded.
  threads->suspension_changed = 0;
  // The frames are marked before the event is applied, and both steps read the event, so it is
  // freed last.
  thr_table_mark_frames(threads, &event);
  evt_handle_target_event(threads, &event);
  evt_free_event(&event);
}

}  // namespace

// Queued stops are handed out before the debuggee moves again, because one event can give several.
// Without wait, an empty queue gives null and the debuggee stays where it is.
stop_record* evt_wait_stop(int wait) {
  thr_table* threads = ses_run().threads;
  for (;;) {
    stop_record* stop = evt_next_stop(threads);
    if (stop != nullptr) {
      // The stopped thread's handlers move its frames first; every other
      // thread stands where it stopped.
      thr_table_position(threads, stop->thread, 0, 0);
      thr_table_position(threads, 0, stop->thread, 1);
      return stop;
    }
    if (wait == 0) return nullptr;
    continue_and_apply(threads);
  }
}

// The answer is 1 with a reportable stop described in evt, or 0 when wait is 0 and the queue ran
// out. run.evt points to the caller's record only during the run, so both returns reset it.
int evt_run_to_stop(EVT* evt, int wait) {
  run_state& run = ses_run();
  run.evt = evt;
  // The data of the previous stop goes first, since it describes a place the debuggee is about to
  // leave.
  ses_clear_stop_data(1);
  for (;;) {
    stop_record* stop = evt_wait_stop(wait);
    if (stop == nullptr) {
      run.evt = nullptr;
      return 0;
    }
    if (dispatch(*stop, evt) == 0) continue;
    // The handlers may have moved this thread's frames, so it is positioned again before the stop
    // data is read from them.
    thr_table_position(run.threads, stop->thread, 0, 1);
    ses_load_stop_data(stop->thread, 1);
    run.evt = nullptr;
    return 1;
  }
}

}  // namespace debugengine
