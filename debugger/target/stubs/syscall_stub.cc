/*
 * Borrows a stopped debuggee thread for one system call. The bytes at the start point are saved
 * and overwritten with the stub, the thread's registers are loaded with the call, and the thread
 * runs alone until it meets the stub's breakpoint. The answer is read from rax before the saved
 * bytes and registers go back. The block's start_point and memory_fd must be set beforehand.
 */
#include "debugger/target/stubs/syscall_stub.h"

#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

constexpr uint8_t kStub[] = {0x0F, 0x05, 0xCC};  // syscall; int3

int32_t fail(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

}  // namespace

int32_t tgt_remote_syscall(dbginf* info, thrdinf* thread, uint64_t number, const uint64_t arguments[6],
                           uint64_t* answer, int32_t* detail) {
  tgtstate* state = info->state;
  const uint64_t code = state->start_point;
  if (code == 0) return fail(detail, 21800);
  uint8_t saved[sizeof kStub];
  if (read_debuggee(state->memory_fd, code, saved, sizeof saved) != Transfer::done ||
      write_debuggee(state->memory_fd, code, kStub, sizeof kStub) != Transfer::done)
    return fail(detail, 21801);
  Registers kept{};
  if (thread == nullptr || thread->handle == 0 || !get_debuggee_registers(thread->handle, kept)) {
    write_debuggee(state->memory_fd, code, saved, sizeof saved);
    return fail(detail, 21802);
  }
  Registers call = kept;
  call.rax = number;
  call.rdi = arguments[0];
  call.rsi = arguments[1];
  call.rdx = arguments[2];
  // The kernel takes the fourth argument in r10, not in rcx as a function call would, because the
  // syscall instruction overwrites rcx.
  call.r10 = arguments[3];
  call.r8 = arguments[4];
  call.r9 = arguments[5];
  call.rip = code;
  // Not a system call to restart: a thread stopped inside one would
  // otherwise have its old call made again on the way.
  call.orig_rax = static_cast<uint64_t>(-1);
  if (!set_debuggee_registers(thread->handle, call)) {
    write_debuggee(state->memory_fd, code, saved, sizeof saved);
    return fail(detail, 21802);
  }
  int32_t result = kTgtOk;
  for (;;) {
    debug_event event{};
    if (tgt_run_alone(info, thread->dwSysThreadId, false, &event) != NextEvent::got) {
      result = fail(detail, 21803);
      break;
    }
    // The syscall instruction is two bytes long, so with the stub at 0x401000 the awaited
    // breakpoint is reported at 0x401002.
    if (event.code == kDebugException && event.exception == kExceptionBreakpoint && event.address == code + 2) {
      Registers done{};
      if (!get_debuggee_registers(thread->handle, done)) result = fail(detail, 21802);
      *answer = done.rax;
      break;
    }
    // Some other exception came before the stub's breakpoint: the thread is run on.
    if (event.code == kDebugException && event.first_chance) continue;
    // The end, or a fatal signal: the loop reports it later.
    tgt_queue_event(state, event, 0);
    if (tracee* traced = tgt_tracee(state, event.thread_id)) traced->held = 1;
    return kTgtEndedDuringRun;
  }
  write_debuggee(state->memory_fd, code, saved, sizeof saved);
  // A failure found earlier keeps its own detail; a failed restore is reported only when
  // everything before it succeeded.
  if (!set_debuggee_registers(thread->handle, kept) && result == 0) result = fail(detail, 21802);
  return result;
}

}  // namespace dbgtarget
