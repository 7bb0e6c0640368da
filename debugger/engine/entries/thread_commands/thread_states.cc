// DBQ_ALTT: a thread suspended, resumed, or switched between EFFECT and
// NOEFFECT; its new entry, and the data checks and traces of the thread
// when the EFFECT state really changed.
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/entries/commands/thread_list.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/entries/thread_commands/thread_commands.h"

namespace debugengine {
namespace {

constexpr int32_t kCallAlterThread = 28;
constexpr subcommand_entry kAlterThread{28, kCallAlterThread, 27710, true};
constexpr uint16_t kNoThread = 27711;
constexpr uint16_t kSuspendAnswer = 27712;
constexpr uint16_t kResumeAnswer = 27713;
constexpr uint16_t kHoldRefused = 27714;
constexpr uint16_t kUnknownAction = 27715;
constexpr uint16_t kNotLive = 27716;
constexpr uint16_t kSuspendRefused = 3680;
constexpr uint16_t kResumeRefused = 3681;

// The thread's entry of the change list: an ended thread gives only its ID.
void altt_fill_entry(uint32_t thread, thread_info_list* list) {
  list->count = 1;
  thread_info* info = &list->threads[0];
  const uint16_t attributes = thr_attributes(thread);
  if ((attributes & kThreadLive) == 0) svc_abort(kNotLive);
  if ((attributes & kThreadEnded) != 0) {
    info->rpo.thread = thread;
    info->effect = (attributes & kThreadHold) != 0 ? 1 : 0;
    info->state = 1;
    return;
  }
  thr_fill_info(info, thread);
  info->state = 1;
}

}  // namespace

uint16_t altt_change(uint32_t thread, thread_info_list** list, const change_reports& reports, uint16_t action) {
  *reports.dce = nullptr;
  *reports.dte = nullptr;
  uint16_t before = 0;
  switch (action) {
    case kAlterSuspend: {
      const int count = thr_suspend(thread);
      if (count == -2 || count == -3) {
        svc_add_message(kSuspendRefused, "%.lu", static_cast<unsigned long>(thread));
        return 1;
      }
      if (count < 0) svc_abort(kSuspendAnswer);
      break;
    }
    case kAlterResume: {
      const int count = thr_resume(thread);
      if (count == -2) {
        svc_add_message(kResumeRefused, "%.lu", static_cast<unsigned long>(thread));
        return 1;
      }
      if (count < 0) svc_abort(kResumeAnswer);
      break;
    }
    case kAlterEffect:
    case kAlterNoEffect:
      before = thr_attributes(thread);
      if (thr_set_hold(thread, action == kAlterEffect ? 1 : 0) != 1) svc_abort(kHoldRefused);
      break;
    default: svc_abort(kUnknownAction);
  }
  auto* made = static_cast<thread_info_list*>(svc_alloc(thread_info_list_size(1), kCallerPool, 1, 0));
  altt_fill_entry(thread, made);
  *list = made;
  const bool changed = ((before & kThreadHold) != 0 && action == kAlterNoEffect) ||
                       ((before & kThreadReleased) != 0 && action == kAlterEffect);
  if (changed && chg_evaluate_reports(&thread, reports) == 0) return 100;
  return 0;
}

DEBUGENGINE_EXPORT int16_t DBQ_ALTT(dbq_session* handle, const void* block, ERR** err, thread_info_list** changes,
                                    void** dte, DCS** dce) {
  return run_subcommand(
      kAlterThread, handle, block, err, changes != nullptr && dte != nullptr && dce != nullptr, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        const auto* operand = static_cast<const parsed_cmd*>(command.first);
        if (operand == nullptr || operand->thread_operand == nullptr || operand->thread_operand->first == nullptr)
          svc_abort(kNoThread);
        switch (altt_change(operand->thread_operand->first->thread, changes, {dce, dte}, operand->thread_action)) {
          case 0: return 0;
          case 1: return 1;
          default: return -3;
        }
      },
      [&](entry_trace& trace) {
        trace.value(kTraceThreadList, *changes, "スレッド状態変更");
        trace.value(kTraceDte, *dte, "DTRACE情報(DTE構造体)");
        trace.value(kTraceDce, *dce, "DATACHK情報(DCE構造体)");
      });
}

}  // namespace debugengine
