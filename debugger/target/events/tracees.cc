#include "debugger/target/events/tracees.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/forked_children.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/thread_list.h"

namespace dbgtarget {

namespace {

enum class Outcome { event, stopped, resumed };

int32_t priority_of(uint32_t thread_id) {
  int nice = 0;
  return debuggee_thread_nice(thread_id, nice) ? -nice : 0;
}

// Signals whose default action leaves the process alive.
bool harmless_by_default(int signal) {
  switch (signal) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return true;
    default: return false;
  }
}

uint64_t instruction_pointer(uint32_t thread_id) {
  Registers block{};
  return get_debuggee_registers(thread_id, block) ? block.rip : 0;
}

void make_exception(tgtstate* state, tracee* traced, int signal, debug_event& event) {
  event.code = kDebugException;
  siginfo_t info{};
  bool known = debuggee_signal_info(traced->thread_id, info);
  uint64_t ip = instruction_pointer(traced->thread_id);
  if (signal == SIGTRAP && known && info.si_code == SI_KERNEL) {
    // int3 traps after the breakpoint byte: the exception address is the
    // byte itself. The trap is never delivered.
    event.exception = kExceptionBreakpoint;
    event.address = ip - 1;
    event.first_chance = 1;
    return;
  }
  if (signal == SIGTRAP && known && info.si_code > 0 && info.si_code < SI_KERNEL) {
    event.exception = kExceptionSingleStep;
    event.address = ip;
    event.first_chance = 1;
    return;
  }
  event.exception = static_cast<uint32_t>(signal);
  event.address = ip;
  SignalDisposition disposition = debuggee_signal_disposition(state->process_id, signal);
  // A signal the process neither catches nor ignores and whose default
  // ends it is fatal: reported before delivery as a last chance, and then
  // delivered whatever the continue says.
  event.first_chance = disposition != SignalDisposition::by_default || harmless_by_default(signal) ? 1 : 0;
  traced->signal = signal;
  traced->always_deliver = event.first_chance ? 0 : 1;
}

bool all_ending(const tgtstate* state) {
  for (uint32_t i = 0; i < state->tracee_room; ++i)
    if (state->tracees[i].thread_id != 0 && !state->tracees[i].ending) return false;
  return true;
}

void forget(tgtstate* state, tracee* traced) {
  if (traced->thread_id != 0) --state->tracee_count;
  *traced = tracee{};
}

Outcome translate(dbginf* info, const Stop& stop, debug_event& event);

// An execve by a thread other than the first: the kernel ended every other
// thread, and the executing one took the first thread's ID (the first
// thread announced its end, but none comes: it goes on as the new
// program). The former ID is gone without an end of its own, so its end
// is queued for the engine, after the exec.
void follow_exec_by_other_thread(dbginf* info, tracee* leader, uint32_t former) {
  tgtstate* state = info->state;
  leader->ending = 0;
  leader->exit_seen = 0;
  leader->exit_status = 0;
  if (thrdinf* entry = tgt_find_thread(info, leader->thread_id, kBySystemId)) entry->handle = leader->thread_id;
  if (tracee* gone = tgt_tracee(state, former)) forget(state, gone);
  debug_event ended{};
  ended.code = kDebugExitThread;
  ended.thread_id = former;
  const thrdinf* entry = tgt_find_thread(info, former, kBySystemId);
  tgt_queue_event(state, ended, entry == nullptr ? 0 : entry->nPriority);
}

// A new thread reports an initial stop of its own; the clone event of its
// creator may come before or after it.
void await_initial_stop(dbginf* info, uint32_t thread_id) {
  if (tgt_tracee(info->state, thread_id) != nullptr) return;
  tracee* fresh = tgt_add_tracee(info->state, thread_id);
  if (fresh == nullptr) return;
  fresh->running = 1;
  fresh->interrupted = 1;
  Stop stop;
  while (fresh->running && wait_debuggee_stop(static_cast<int32_t>(thread_id), -1, stop) == StopWait::got) {
    debug_event ignored{};
    if (translate(info, stop, ignored) == Outcome::event) break;
  }
}

Outcome translate(dbginf* info, const Stop& stop, debug_event& event) {
  tgtstate* state = info->state;
  event = debug_event{};
  event.thread_id = stop.thread_id;
  tracee* traced = tgt_tracee(state, stop.thread_id);
  const int status = stop.status;
  if (WIFEXITED(status) || WIFSIGNALED(status)) {
    event.code = stop.thread_id == state->process_id ? kDebugExitProcess : kDebugExitThread;
    // A thread collected after the process began to end reports the
    // process's exit code: its own is the one announced at its end.
    int ended = status;
    if (event.code == kDebugExitThread && traced != nullptr && traced->exit_seen) ended = traced->exit_status;
    if (traced != nullptr) forget(state, traced);
    event.exit_code = WIFEXITED(ended) ? static_cast<uint32_t>(WEXITSTATUS(ended))
                                       : 128u + static_cast<uint32_t>(WTERMSIG(ended));
    return Outcome::event;
  }
  if (traced == nullptr) {
    // The first stop of a thread whose creation is still to be reported.
    traced = tgt_add_tracee(state, stop.thread_id);
    return Outcome::stopped;
  }
  const bool expected = traced->interrupted != 0;
  traced->running = 0;
  traced->interrupted = 0;
  const int signal = WSTOPSIG(status);
  switch (status >> 16) {
    case PTRACE_EVENT_CLONE: {
      uint64_t created = 0;
      if (!debuggee_event_message(stop.thread_id, created) || created == 0) break;
      await_initial_stop(info, static_cast<uint32_t>(created));
      event.code = kDebugCreateThread;
      event.thread_id = static_cast<uint32_t>(created);
      // The creator stays stopped with the others; a stop asked of it
      // before comes later and is passed over.
      return Outcome::event;
    }
    case PTRACE_EVENT_EXIT: {
      // The thread is about to end; the process ends once every thread
      // is: a first thread that ends alone (pthread_exit) leaves the
      // others running, and the program can still be interrupted.
      // Its entry keeps the priority for the end's report and no longer
      // names a thread that can be stopped or read.
      if (thrdinf* entry = tgt_find_thread(info, stop.thread_id, kBySystemId)) {
        entry->nPriority = priority_of(stop.thread_id);
        entry->handle = 0;
      }
      traced->ending = 1;
      if (all_ending(state)) state->exit_reached = 1;
      if (uint64_t announced = 0; debuggee_event_message(stop.thread_id, announced)) {
        traced->exit_seen = 1;
        traced->exit_status = static_cast<int32_t>(announced);
      }
      // Resumed, it ends without another stop (the first thread waits as
      // a zombie for the others): a stop asked of it would be waited for
      // for ever, so none is; its end comes when it comes.
      resume_debuggee_thread(stop.thread_id, 0);
      traced->running = 0;
      traced->interrupted = 0;
      return Outcome::resumed;
    }
    case PTRACE_EVENT_FORK: {
      // A process the thread forked: given its own bytes back and let go;
      // the thread goes on below.
      if (uint64_t child = 0; debuggee_event_message(stop.thread_id, child) && child != 0)
        tgt_let_forked_child_go(state, static_cast<uint32_t>(child));
      break;
    }
    case PTRACE_EVENT_VFORK: {
      // A child in the debuggee's own memory: the breakpoints are lifted
      // until the thread reports the vfork done.
      if (uint64_t child = 0; debuggee_event_message(stop.thread_id, child) && child != 0)
        tgt_let_vforked_child_go(state, static_cast<uint32_t>(child));
      break;
    }
    case PTRACE_EVENT_VFORK_DONE: tgt_replant_after_vfork(state); break;
    case PTRACE_EVENT_STOP:
      // The stop the library asked for, or a stop of the whole group,
      // which the debugger does not keep.
      if (!expected) break;
      if (!debuggee_trap_pending(stop.thread_id)) return Outcome::stopped;
      // A thread that met a breakpoint (or ended a step) just before it
      // was stopped reports the stop first and its trap behind it. Let go,
      // it reports the trap before it runs another instruction, and that
      // stop takes the place of this one: no trap stays behind, to be
      // reported later at a breakpoint lifted since or, after a detach,
      // to end the untraced program. It is not asked to stop again, which
      // would come before the trap once more.
      traced->running = resume_debuggee_thread(stop.thread_id, 0) ? 1 : 0;
      traced->interrupted = traced->running;
      return Outcome::resumed;
    case PTRACE_EVENT_EXEC:
      // A new program in the process: the old image's modules are gone.
      if (uint64_t former = 0; debuggee_event_message(stop.thread_id, former) && former != 0 &&
                               former != stop.thread_id)
        follow_exec_by_other_thread(info, traced, static_cast<uint32_t>(former));
      event.code = kDebugExecProgram;
      return Outcome::event;
    case 0:
      traced->stepping = 0;
      make_exception(state, traced, signal, event);
      return Outcome::event;
    default: break;
  }
  // A stop asked for earlier may still come after the stop reported in
  // its place (a breakpoint): the thread goes on as it was sent, one
  // single step on when it was stepping.
  const bool going = traced->stepping ? step_debuggee_thread(stop.thread_id) : resume_debuggee_thread(stop.thread_id, 0);
  traced->running = going ? 1 : 0;
  // A stop reported first may take the place of the one asked for: it is
  // asked for again.
  if (expected && traced->running) interrupt_debuggee_thread(stop.thread_id);
  traced->interrupted = expected ? 1 : 0;
  return Outcome::resumed;
}

int32_t ending_priority(dbginf* info, const debug_event& event) {
  if (event.code != kDebugExitThread && event.code != kDebugExitProcess) return 0;
  const thrdinf* entry = tgt_find_thread(info, event.thread_id, kBySystemId);
  return entry == nullptr ? 0 : entry->nPriority;
}

void hold(tgtstate* state, const debug_event& event) {
  if (tracee* traced = tgt_tracee(state, event.thread_id)) traced->held = 1;
}

bool any_running(const tgtstate* state) {
  for (uint32_t i = 0; i < state->tracee_room; ++i)
    if (state->tracees[i].thread_id != 0 && state->tracees[i].running) return true;
  return false;
}

bool suspended(dbginf* info, uint32_t thread_id) {
  const thrdinf* entry = tgt_find_thread(info, thread_id, kBySystemId);
  return entry != nullptr && entry->suspend_count > 0;
}

// The end of a thread that announced it and was let go to end, when the
// system has it ready. A wait for any thread finds the stop of the newest
// traced thread before an older thread's end: that end would otherwise
// wait behind every stop of the threads made after it (a thread made once
// another was joined, the join having returned before the end was ready).
bool take_announced_end(tgtstate* state, Stop& stop) {
  for (uint32_t i = 0; i < state->tracee_room; ++i) {
    const tracee& traced = state->tracees[i];
    if (traced.thread_id == 0 || !traced.ending || traced.running) continue;
    if (wait_debuggee_stop(static_cast<int32_t>(traced.thread_id), 0, stop) == StopWait::got) return true;
  }
  return false;
}

}  // namespace

void tgt_forget_tracee(tgtstate* state, tracee* traced) { forget(state, traced); }

tracee* tgt_tracee(tgtstate* state, uint32_t thread_id) {
  for (uint32_t i = 0; i < state->tracee_room; ++i)
    if (state->tracees[i].thread_id == thread_id && thread_id != 0) return &state->tracees[i];
  return nullptr;
}

tracee* tgt_add_tracee(tgtstate* state, uint32_t thread_id) {
  for (uint32_t i = 0; i < state->tracee_room; ++i) {
    if (state->tracees[i].thread_id != 0) continue;
    state->tracees[i] = tracee{};
    state->tracees[i].thread_id = thread_id;
    ++state->tracee_count;
    return &state->tracees[i];
  }
  uint32_t room = state->tracee_room == 0 ? 8 : state->tracee_room * 2;
  auto* grown = static_cast<tracee*>(allocate_zeroed(room * sizeof(tracee)));
  if (grown == nullptr) return nullptr;
  if (state->tracees != nullptr) std::memcpy(grown, state->tracees, state->tracee_room * sizeof(tracee));
  release(state->tracees);
  state->tracees = grown;
  state->tracee_room = room;
  return tgt_add_tracee(state, thread_id);
}

void tgt_free_tracees(tgtstate* state) {
  release(state->tracees);
  state->tracees = nullptr;
  state->tracee_room = state->tracee_count = 0;
}

int32_t tgt_stop_others(dbginf* info, uint32_t spared) {
  tgtstate* state = info->state;
  for (uint32_t i = 0; i < state->tracee_room; ++i) {
    tracee& traced = state->tracees[i];
    if (traced.thread_id == 0 || traced.thread_id == spared || !traced.running || traced.interrupted) continue;
    // A thread that cannot be asked is on its way out (the first thread
    // waits as a zombie for the others): its end comes when it comes.
    if (!interrupt_debuggee_thread(traced.thread_id)) {
      traced.running = 0;
      continue;
    }
    traced.interrupted = 1;
  }
  // Waits for any thread of the debuggee, not for each one in turn: the
  // first thread's end is reported only after every other thread's.
  int32_t result = kTgtOk;
  while (any_running(state)) {
    Stop stop;
    if (wait_debuggee_stop(-state->process_group, -1, stop) != StopWait::got) {
      for (uint32_t i = 0; i < state->tracee_room; ++i)
        if (state->tracees[i].running) forget(state, &state->tracees[i]);
      break;
    }
    debug_event event{};
    if (translate(info, stop, event) != Outcome::event) continue;
    if (tgt_queue_event(state, event, ending_priority(info, event)) != 0) result = kTgtNoMemory;
    hold(state, event);
  }
  return result;
}

NextEvent tgt_next_event(dbginf* info, int32_t milliseconds, debug_event* event, int32_t* value, int32_t* result) {
  tgtstate* state = info->state;
  *result = kTgtOk;
  if (tgt_take_event(state, event, value)) {
    if (tracee* traced = tgt_tracee(state, event->thread_id)) traced->held = 0;
    return NextEvent::got;
  }
  for (;;) {
    Stop stop;
    const StopWait waited =
        take_announced_end(state, stop) ? StopWait::got : wait_debuggee_stop(-state->process_group, milliseconds, stop);
    switch (waited) {
      case StopWait::timed_out: return NextEvent::timed_out;
      case StopWait::none_left: return NextEvent::gone;
      case StopWait::got: break;
    }
    if (translate(info, stop, *event) != Outcome::event) continue;
    *value = ending_priority(info, *event);
    *result = tgt_stop_others(info, event->thread_id);
    return NextEvent::got;
  }
}

bool tgt_continue_event(dbginf* info, bool deliver) {
  tgtstate* state = info->state;
  if (tracee* last = tgt_tracee(state, state->event_thread); last != nullptr && !deliver && !last->always_deliver)
    last->signal = 0;
  bool resumed = true;
  for (uint32_t i = 0; i < state->tracee_room; ++i) {
    tracee& traced = state->tracees[i];
    if (traced.thread_id == 0 || traced.running || traced.held || suspended(info, traced.thread_id)) continue;
    if (!resume_debuggee_thread(traced.thread_id, traced.signal)) {
      // Gone meanwhile (killed with its process): its end is still to be
      // reported, nothing more to resume.
      if (errno != ESRCH) resumed = false;
      continue;
    }
    traced.running = 1;
    traced.signal = 0;
    traced.always_deliver = 0;
    traced.stepping = 0;
  }
  return resumed;
}

NextEvent tgt_run_alone(dbginf* info, uint32_t thread_id, bool step, debug_event* event) {
  tgtstate* state = info->state;
  tracee* traced = tgt_tracee(state, thread_id);
  if (traced == nullptr) return NextEvent::gone;
  bool going = step ? step_debuggee_thread(thread_id) : resume_debuggee_thread(thread_id, traced->signal);
  if (!going) return NextEvent::gone;
  traced->running = 1;
  traced->signal = 0;
  traced->stepping = step ? 1 : 0;
  for (;;) {
    Stop stop;
    if (wait_debuggee_stop(static_cast<int32_t>(thread_id), -1, stop) != StopWait::got) return NextEvent::gone;
    Outcome outcome = translate(info, stop, *event);
    if (outcome == Outcome::event) return NextEvent::got;
    // A thread on its way out: what comes next is the loop's to take.
    if (state->exit_reached) return NextEvent::gone;
    if (outcome == Outcome::stopped) {
      tracee* again = tgt_tracee(state, thread_id);
      if (again == nullptr || !(step ? step_debuggee_thread(thread_id) : resume_debuggee_thread(thread_id, 0)))
        return NextEvent::gone;
      again->running = 1;
    }
  }
}

}  // namespace dbgtarget
