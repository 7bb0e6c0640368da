/*
 * Runs the process until something worth reporting happens and leaves it held again for the
 * caller. Each stop comes from the queue or from next_stop, is booked, and is then judged by
 * decide, which either fills handle.event or lets the thread go on. A thread's pending_signal is
 * what it receives at the next resume, so a signal that is not stored there never reaches the
 * process. An unhandled fault stays undelivered until the next wait settles it through pass_on.
 */
#include <signal.h>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/fault_signals.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/attach/thread_hold.h"
#include "diagnostics/faultreport/attach/watch_registers.h"
#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/modules/process_modules.h"

namespace faultreport {

namespace {

// The hook's notice: a real-time signal queued with its interface code.
constexpr int kNoticeOffset = 3;

// SIGRTMIN is a run-time value in glibc, so this has to be a comparison and cannot be a case
// label.
bool is_notice(int signal) { return signal == SIGRTMIN + kNoticeOffset; }

bool caught_by_process(const AttachHandle& handle, int signal) {
  return platform::os::debuggee_signal_disposition(handle.process_id, signal) ==
         platform::os::SignalDisposition::caught;
}

// Gives 0 when the registers cannot be read; a report with address 0 gets no description.
uint64_t instruction_of(uint32_t thread_id) {
  platform::os::DebuggeeRegisters registers{};
  return platform::os::get_debuggee_registers(thread_id, registers) ? registers.rip : 0;
}

enum class Decision { kGoOn, kReport };

// A signal-delivery stop: what it is, and the signal the thread gets.
Decision decide(AttachHandle& handle, uint32_t thread_id, int signal) {
  ThreadEntry* thread = find_thread(handle, thread_id);
  // Starts zeroed: if the query fills nothing in, si_code 0 selects the signal's general exception
  // code.
  siginfo_t info{};
  platform::os::debuggee_signal_info(thread_id, info);
  ReportEvent& event = handle.event;
  if (signal == SIGTRAP) {
    // A watch hit, the hook's break-in or a breakpoint of the program's own:
    // none reaches the process.
    if (!take_watch_hit(thread_id)) return Decision::kGoOn;
    AddressDescriptor where;
    where.address = instruction_of(thread_id);
    describe_process_address(handle, where);
    // Writes by the runtime's own libraries into the watched area are expected, so they are passed
    // over and the wait goes on.
    if (is_runtime_module(where.module_name)) return Decision::kGoOn;
    event.type = kEventWatchHit;
    event.address = where.address;
    return Decision::kReport;
  }
  if (is_notice(signal)) {
    if (!caught_by_process(handle, signal)) return Decision::kGoOn;  // a last-chance notice goes no further
    event.type = kEventNotice;
    read_fault_info(handle, event.error_text, event.address, event.dump_flag);
    return Decision::kReport;
  }
  if (is_fault_signal(signal)) {
    if (caught_by_process(handle, signal)) {
      if (thread != nullptr) thread->pending_signal = signal;  // the process's handler first
      return Decision::kGoOn;
    }
    event.type = kEventUnhandled;
    event.exception_code = fault_exception_code(signal, info.si_code);
    event.address = instruction_of(thread_id);
    // The signal is only noted here and not made pending, so the fault can be examined before its
    // fate is decided.
    handle.pending_unhandled = true;
    handle.unhandled_signal = signal;
    return Decision::kReport;
  }
  if (thread != nullptr) thread->pending_signal = signal;
  return Decision::kGoOn;
}

void report_end(AttachHandle& handle) {
  handle.event.type = kEventEnded;
  handle.event.exit_code = handle.exit_code;
  handle.watch = WatchState{};
}

}  // namespace

int32_t describe_process_address(AttachHandle& handle, AddressDescriptor& where) {
  int32_t result = describe_address(handle.modules, where);
  // Only an address in no known module is worth a second try. The maps are read again once, and
  // that answer is final.
  if (result != kNoAddress || where.address == 0 || handle.ended) return result;
  refresh_modules(handle.modules, handle.process_id);
  return describe_address(handle.modules, where);
}

int32_t wait_report_event(AttachHandle* handle, bool pass_on, int32_t& detail) {
  detail = 0;
  if (handle == nullptr) return kBadArgument;
  handle->event = ReportEvent{};
  // Handed on, a pending fault ends the process; else its instruction runs again.
  if (ThreadEntry* thread = find_thread(*handle, handle->last_fault_thread); thread != nullptr)
    thread->pending_signal = handle->pending_unhandled && pass_on ? handle->unhandled_signal : 0;
  handle->pending_unhandled = false;
  handle->unhandled_signal = 0;
  handle->last_fault_thread = 0;
  for (;;) {
    if (handle->ended) {
      report_end(*handle);
      return 0;
    }
    platform::os::DebuggeeStop stop;
    // Queued stops go before any resume, as their threads are still stopped. If two threads fault
    // together, the second is reported by the next call without the process having run in between.
    if (!handle->queued.empty()) {
      stop = handle->queued.front();
      handle->queued.pop_front();
    } else {
      resume_process(*handle);
      StopWaitResult got = next_stop(*handle, stop, true);
      if (got == StopWaitResult::kNoneLeft) {
        handle->ended = true;
        continue;
      }
      if (got == StopWaitResult::kInterrupted) {
        // The threads were just resumed, so they are stopped again to keep the promise that the
        // process is held on return.
        hold_process(*handle);
        detail = kDetailWaitFailed;
        return kSystemFailure;
      }
    }
    if (book_stop(*handle, stop)) continue;
    if (decide(*handle, stop.thread_id, WSTOPSIG(stop.status)) == Decision::kGoOn) continue;
    ReportEvent& event = handle->event;
    event.thread_id = stop.thread_id;
    if (event.type == kEventUnhandled) handle->last_fault_thread = stop.thread_id;
    // An end met while stopping the other threads takes precedence over the event just found.
    if (!hold_process(*handle)) {
      report_end(*handle);
      return 0;
    }
    if (event.address != 0) {
      event.where.address = event.address;
      if (describe_process_address(*handle, event.where) != 0) event.where = AddressDescriptor{};
    }
    return 0;
  }
}

}  // namespace faultreport
