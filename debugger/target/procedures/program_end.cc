#include "debugger/target/procedures/program_end.h"

#include <csignal>

#include "debugger/target/events/event_loop.h"
#include "debugger/target/events/interrupt.h"
#include "debugger/target/events/linker_hook.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/thread_list.h"

namespace dbgtarget {

namespace {

constexpr uint64_t kRedZone = 128;

// The thread that calls exit: the last event's, else the first traced one.
thrdinf* exit_thread(dbginf* info) {
  thrdinf* thread = tgt_find_thread(info, info->state->event_thread, kBySystemId);
  if (thread != nullptr && thread->handle != 0) return thread;
  for (thrdinf* entry = info->threads; entry != nullptr; entry = entry->next)
    if (entry->handle != 0) return entry;
  return nullptr;
}

// Points the thread at exit(0), with a return address of 0 it never uses.
bool call_exit(dbginf* info, uint64_t exit_address, int32_t* detail) {
  thrdinf* thread = exit_thread(info);
  Registers call{};
  if (thread == nullptr || !get_debuggee_registers(thread->handle, call)) {
    *detail = 21800;
    return false;
  }
  const uint64_t no_return = 0;
  call.rsp = ((call.rsp - kRedZone) & ~uint64_t{15}) - 8;
  if (write_debuggee(info->state->memory_fd, call.rsp, &no_return, sizeof no_return) != Transfer::done) {
    *detail = 21805;
    return false;
  }
  call.rdi = 0;
  call.rax = 0;
  call.rip = exit_address;
  call.orig_rax = static_cast<uint64_t>(-1);
  if (!set_debuggee_registers(thread->handle, call)) {
    *detail = 21820;
    return false;
  }
  // A suspended thread would never run its exit.
  thread->suspend_count = 0;
  thread->step_over_pending = 0;
  return true;
}

// Lets the program run to its end: true once the end was taken.
bool wait_exit(dbginf* info, int32_t* detail) {
  tgtstate* state = info->state;
  state->report_first_chance = 0;
  while (state->alive) {
    const int32_t result = tgt_wait_events(info, kWaitLong, kForDraining, detail);
    if (result == kWaitTimedOutLong) {
      // No event within the long wait: a thread is held in a stop the
      // ending process never lets it leave (a zombie first thread waits for
      // it). The quit ends the program rather than waiting for ever.
      kill_debuggee(state->process_id);
      return true;
    }
    if (result < 0) return false;
    if (info->brk.type == kEventProcessEnded) return true;
    if (info->brk.type == kEventLastChance) state->continue_mode = 1;
  }
  return true;
}

// SIGTERM, then events until the end, a last-chance signal other than
// ours, no event within the long wait, or an error of the loop.
bool terminate(dbginf* info, int32_t* detail) {
  tgtstate* state = info->state;
  if (!terminate_debuggee(state->process_id)) return false;
  state->report_first_chance = 0;
  for (;;) {
    state->stepping_over = 0;
    const int32_t result = tgt_wait_events(info, kWaitLong, kForContinue, detail);
    if (result == kWaitTimedOutLong) {
      tgt_interrupt(info, detail);
      return false;
    }
    if (result < 0) return false;
    if (info->brk.type == kEventProcessEnded) return true;
    // Our own SIGTERM goes on at the next continue; any other fatal
    // signal leaves the program where it is.
    if (info->brk.type == kEventLastChance && info->brk.signalno != SIGTERM) return false;
  }
}

// Lets every thread go, stopped: the program is left as it is.
void let_go_stopped(tgtstate* state) {
  for (uint32_t i = 0; i < state->tracee_room; ++i)
    if (state->tracees[i].thread_id != 0) detach_debuggee_thread(state->tracees[i].thread_id, SIGSTOP);
}

}  // namespace

void tgt_end_program(dbginf* info, int32_t* detail) {
  tgtstate* state = info->state;
  eng_del_allbrkpt(state);
  tgt_lift_all_temps(state);
  if (!state->alive) return;
  tgt_lift_linker_hook(state);
  bool ended = false;
  const uint64_t exit_address = state->hooks[kExitSlot].address;
  if (state->exit_reached) {
    ended = wait_exit(info, detail);
  } else if (exit_address != 0 && state->hooks[kExitSlot].forwarder == 0) {
    state->procedure_mode = 7;
    ended = call_exit(info, exit_address, detail) && wait_exit(info, detail);
  } else {
    ended = terminate(info, detail);
  }
  if (!ended && state->alive) let_go_stopped(state);
  state->alive = 0;
  state->event_thread = 0;
}

}  // namespace dbgtarget
