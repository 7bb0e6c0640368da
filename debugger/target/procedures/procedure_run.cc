#include "debugger/target/procedures/procedure_run.h"

#include "debugger/target/common/calling_thread.h"
#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/thread_list.h"

namespace dbgtarget {

namespace {

constexpr uint8_t kBreakByte = 0xCC;
constexpr uint64_t kRedZone = 128;
constexpr uint32_t kRegisterWords = 6;

int32_t fail(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

bool read_byte(const tgtstate* state, uint64_t address, uint8_t* byte) {
  return read_debuggee(state->memory_fd, address, byte, 1) == Transfer::done;
}

// The call frame: the first six words in registers, the rest on the stack
// below the red zone, 16-aligned at the call, and the return address.
bool build_frame(tgtstate* state, const proginf& program, uint64_t return_address, Registers& call,
                 int32_t* detail) {
  const uint32_t words = program.prmtsize / 8;
  uint64_t word[kRegisterWords] = {};
  for (uint32_t i = 0; i < words && i < kRegisterWords; ++i) word[i] = program.prmtptr[i];
  call.rdi = word[0];
  call.rsi = word[1];
  call.rdx = word[2];
  call.rcx = word[3];
  call.r8 = word[4];
  call.r9 = word[5];
  call.rax = 0;  // no vector registers for a variadic routine
  const uint32_t on_stack = words > kRegisterWords ? words - kRegisterWords : 0;
  uint64_t sp = (call.rsp - kRedZone - on_stack * 8u) & ~uint64_t{15};
  if (on_stack > 0 && write_debuggee(state->memory_fd, sp, program.prmtptr + kRegisterWords, on_stack * 8u) !=
                          Transfer::done) {
    *detail = 21804;
    return false;
  }
  sp -= 8;
  if (write_debuggee(state->memory_fd, sp, &return_address, sizeof return_address) != Transfer::done) {
    *detail = 21805;
    return false;
  }
  call.rsp = sp;
  call.rip = program.prgminaddr;
  call.orig_rax = static_cast<uint64_t>(-1);
  return true;
}

// Runs a planted breakpoint's replaced instruction once: the saved byte
// back, one single step from the breakpoint's address, the break byte
// again. false when the thread cannot be stepped or the memory written.
bool step_over_planted(tgtstate* state, dbginf* info, const thrdinf* thread, uint64_t address, uint8_t saved,
                       debug_event* event) {
  Registers at{};
  if (!get_debuggee_registers(thread->handle, at)) return false;
  at.rip = address;
  if (!set_debuggee_registers(thread->handle, at)) return false;
  if (write_debuggee(state->memory_fd, address, &saved, 1) != Transfer::done) return false;
  const NextEvent stepped = tgt_run_alone(info, thread->dwSysThreadId, true, event);
  const bool replanted = write_debuggee(state->memory_fd, address, &kBreakByte, 1) == Transfer::done;
  return stepped == NextEvent::got && replanted;
}

enum class Ending { returned, ended, failed };

// Lets the thread run alone until it comes back to the return point.
Ending wait_return(dbginf* info, const thrdinf* thread, uint64_t return_address, int32_t* detail) {
  tgtstate* state = info->state;
  debug_event event{};
  bool have_event = false;
  for (;;) {
    if (!have_event && tgt_run_alone(info, thread->dwSysThreadId, false, &event) != NextEvent::got) {
      *detail = 21843;
      return Ending::failed;
    }
    have_event = false;
    if (event.code == kDebugException && event.exception == kExceptionSingleStep) continue;
    if (event.code == kDebugException && event.exception == kExceptionBreakpoint) {
      if (event.address == return_address) return Ending::returned;
      uint8_t saved = 0;
      if (tgt_saved_byte(state, event.address, &saved)) {
        // A breakpoint of the debugger: its instruction runs, then the
        // thread goes on; the step may end on an event of its own.
        if (!step_over_planted(state, info, thread, event.address, saved, &event)) {
          *detail = 21843;
          return Ending::failed;
        }
        have_event = event.code != kDebugException || event.exception != kExceptionSingleStep;
        continue;
      }
      uint8_t byte = 0;
      if (read_byte(state, event.address, &byte) && byte != kBreakByte) {
        // Lifted meanwhile: the instruction runs again.
        Registers at{};
        if (get_debuggee_registers(thread->handle, at)) {
          at.rip = event.address;
          set_debuggee_registers(thread->handle, at);
        }
      }
      // The debuggee's own breakpoint instruction: it goes on after it.
      continue;
    }
    tracee* traced = tgt_tracee(state, event.thread_id);
    if (event.code == kDebugException && event.first_chance) {
      // The signal goes to the debuggee's own handler.
      if (traced != nullptr) traced->signal = static_cast<int32_t>(event.exception);
      continue;
    }
    if (event.code == kDebugException) {
      // A fatal signal of the procedure: the thread is put back as it was,
      // so the signal must not follow it.
      if (traced != nullptr) {
        traced->signal = 0;
        traced->always_deliver = 0;
      }
      return Ending::ended;
    }
    if (event.code == kDebugCreateThread) {
      // A thread the routine made: its creation waits in the queue for the
      // event loop, the thread stopped until then, and the routine goes on.
      if (tgt_queue_event(state, event, 0) != kTgtOk) {
        *detail = 21843;
        return Ending::failed;
      }
      if (traced != nullptr) traced->held = 1;
      continue;
    }
    if (event.code == kDebugLoadModule || event.code == kDebugUnloadModule) {
      if (tgt_queue_event(state, event, 0) != kTgtOk) {
        *detail = 21843;
        return Ending::failed;
      }
      continue;
    }
    // The end of the thread or of the process: the event loop reports it.
    tgt_queue_event(state, event, 0);
    if (traced != nullptr) traced->held = 1;
    return Ending::ended;
  }
}

}  // namespace

thrdinf* tgt_proc_thread(dbginf* info, uint32_t threadid, int32_t* result, int32_t* detail) {
  // Only the tracer may make a thread of the debuggee run.
  if (!called_by_tracer(info->state)) {
    *result = kTgtWrongState;
    return nullptr;
  }
  const int32_t type = info->brk.type;
  thrdinf* thread = nullptr;
  if (threadid != 0) {
    thread = tgt_find_thread(info, threadid, kByNumber);
    if (thread == nullptr) {
      *result = fail(detail, 21830);
      return nullptr;
    }
    if (threadid != info->brk.dwDBGThreadId || (type != kEventBreakpoint && type != kEventLastChance) ||
        thread->suspend_count != 0) {
      *result = kTgtWrongState;
      return nullptr;
    }
  } else {
    if (type == kEventModuleLoaded || type == kEventModuleUnloaded || type == kEventStarted ||
        type == kEventProcessEnded || type == kEventNone) {
      *result = kTgtWrongState;
      return nullptr;
    }
    thread = tgt_find_thread(info, info->state->event_thread, kBySystemId);
  }
  if (thread == nullptr || thread->handle == 0) {
    *result = kTgtWrongState;
    return nullptr;
  }
  return thread;
}

int32_t tgt_run_procedure(dbginf* info, thrdinf* thread, proginf* program, int32_t* detail) {
  tgtstate* state = info->state;
  int32_t result = kTgtOk;
  const uint64_t return_address = state->start_point;
  if (return_address == 0) return fail(detail, 21805);

  const struct brk kept_brk = info->brk;
  const int32_t kept_pending = thread->step_over_pending;
  const uint64_t kept_breakpoint = thread->breakpoint_address;
  Registers kept{};
  if (!get_debuggee_registers(thread->handle, kept)) return fail(detail, 21800);
  Registers call = kept;
  if (!build_frame(state, *program, return_address, call, detail)) return kTgtSystemCall;
  // The return point gets a breakpoint for this run unless one is there.
  uint8_t under = 0;
  if (!read_byte(state, return_address, &under)) return fail(detail, 21805);
  const bool planted = under != kBreakByte;
  if (planted && write_debuggee(state->memory_fd, return_address, &kBreakByte, 1) != Transfer::done)
    return fail(detail, 21805);
  if (!set_debuggee_registers(thread->handle, call)) {
    result = fail(detail, 21820);
  } else {
    thread->step_over_pending = 0;
    const int32_t kept_first_chance = state->report_first_chance;
    state->report_first_chance = 0;
    const Ending ending = wait_return(info, thread, return_address, detail);
    state->report_first_chance = kept_first_chance;
    if (ending == Ending::failed) result = kTgtSystemCall;
    if (ending == Ending::ended) result = kTgtEndedDuringRun;
    if (ending == Ending::returned) {
      Registers done{};
      if (get_debuggee_registers(thread->handle, done))
        program->funccd = done.rax;
      else
        result = fail(detail, 21809);
    }
  }
  if (planted && write_debuggee(state->memory_fd, return_address, &under, 1) != Transfer::done &&
      result == kTgtOk)
    result = fail(detail, 21805);
  state->procedure_mode = -1;
  if (thread->handle != 0 && !set_debuggee_registers(thread->handle, kept) && result == kTgtOk)
    result = fail(detail, 21810);
  info->brk = kept_brk;
  thread->step_over_pending = kept_pending;
  thread->breakpoint_address = kept_breakpoint;
  return result;
}

}  // namespace dbgtarget

extern "C" int32_t dbqrprog(dbginf* info, uint32_t threadid, proginf* program, int32_t* detail) {
  using namespace dbgtarget;
  if (info == nullptr || program == nullptr || detail == nullptr || info->state == nullptr ||
      program->prgminaddr == 0 || program->prmtsize % 8 != 0 || (program->prmtsize != 0 && program->prmtptr == nullptr))
    return kTgtBadArgument;
  tgtstate* state = info->state;
  if (!state->alive) return kTgtBadArgument;
  if (state->continue_mode != 0 && state->stack_overflow_seen) return kTgtWrongState;
  int32_t result = kTgtOk;
  thrdinf* thread = tgt_proc_thread(info, threadid, &result, detail);
  if (thread == nullptr) return result;
  return tgt_run_procedure(info, thread, program, detail);
}
