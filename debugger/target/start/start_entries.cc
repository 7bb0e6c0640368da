// dbqrexec starts a program under debug and runs it to its entry point;
// dbqractv attaches to a running process. Both leave the debuggee stopped
// with every module registered and the linker hook planted.
#include <elf.h>
#include <unistd.h>

#include <cerrno>

#include "debugger/target/common/calling_thread.h"
#include "debugger/target/common/target_memory.h"
#include "debugger/target/events/linker_hook.h"
#include "debugger/target/events/shared_terminal.h"
#include "debugger/target/exports/forwarders.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/lifecycle/process_release.h"
#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/procedures/program_end.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/modules/module_registration.h"
#include "debugger/target/start/command_line.h"
#include "debugger/target/start/program_entry.h"
#include "debugger/target/start/program_file.h"
#include "debugger/target/start/thread_seizure.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/thread_list.h"
#include "platform/os/threads/event.h"

using namespace dbgtarget;

namespace {

constexpr size_t kPathSize = 4096;

int32_t fail(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

bool bad_start_arguments(int32_t count, const char* const* vector, dbginf** out, int32_t* detail) {
  return out == nullptr || detail == nullptr || count < 0 || (count > 0 && vector == nullptr);
}

// The detail of a refused attach names the reason (see the README).
int32_t refusal_detail(uint32_t process_id) {
  switch (ptrace_refusal(process_id)) {
    case PtraceRefusal::other_tracer: return 22840;
    case PtraceRefusal::ptrace_scope: return 22841;
    case PtraceRefusal::capability: return 22842;
    case PtraceRefusal::gone: return 22843;
    case PtraceRefusal::unknown: break;
  }
  return 22844;
}

int32_t exec_result(int error) {
  switch (error) {
    case ENOEXEC: return kTgtNotExecutable;
    case EACCES: return kTgtStartFailed;
    case ENOMEM: return kTgtNoSystemMemory;
    default: return kTgtNoProgramFile;
  }
}

// A traced thread with its list entry: 0 or kTgtNoMemory.
int32_t add_thread(dbginf* info, uint32_t thread_id, bool running) {
  tracee* traced = tgt_add_tracee(info->state, thread_id);
  if (traced == nullptr) return kTgtNoMemory;
  traced->running = running ? 1 : 0;
  thrdinf* entry = tgt_new_thread(info, thread_id);
  if (entry == nullptr) return kTgtNoMemory;
  tgt_insert_thread(info, entry);
  return kTgtOk;
}

// Runs the new program to its entry point: 0 there, or the failure.
int32_t run_to_entry(dbginf* info, int32_t* detail) {
  tgtstate* state = info->state;
  for (;;) {
    if (!tgt_continue_event(info, state->continue_mode == 1)) return fail(detail, 20819);
    state->continue_mode = 0;
    debug_event event{};
    int32_t value = 0, queued = 0;
    if (tgt_next_event(info, -1, &event, &value, &queued) != NextEvent::got) return kTgtStartFailed;
    if (queued != 0) return queued;
    state->event_thread = event.thread_id;
    state->event_code = event.code;
    thrdinf* thread = tgt_find_thread(info, event.thread_id, kBySystemId);
    switch (event.code) {
      case kDebugCreateThread: {
        // Threads made before the entry point wait there until the start is done.
        thrdinf* entry = tgt_new_thread(info, event.thread_id);
        if (entry == nullptr) return kTgtNoMemory;
        tgt_insert_thread(info, entry);
        if (tgt_suspend_thread(entry) >= 0) entry->suspended_by_debugger = 1;
        break;
      }
      case kDebugExitThread:
        if (thread != nullptr) tgt_remove_thread(info, thread->dwDBGThreadId);
        break;
      case kDebugExitProcess: state->alive = 0; return kTgtStartFailed;
      case kDebugException: {
        if (event.exception == kExceptionSingleStep) break;
        if (event.exception != kExceptionBreakpoint) {
          if (!event.first_chance) return kTgtStartFailed;
          state->continue_mode = 1;
          break;
        }
        if (thread == nullptr) return fail(detail, 20820);
        uint64_t module_base = 0;
        int32_t lifted = tgt_lift_temp(state, thread, event.address, &module_base, detail);
        if (lifted == 0) {
          tgt_lift_temps_of(state, module_base);
          info->brk.dwDBGThreadId = thread->dwDBGThreadId;
          info->brk.system_thread_id = thread->dwSysThreadId;
          return kTgtOk;
        }
        // Any other breakpoint instruction is the program's own: passed over.
        if (lifted != -1006) return fail(detail, 20831);
        break;
      }
      default: break;
    }
  }
}

// What start and attach do once the debuggee stands where it can be worked
// with: its modules, the linker hook, the register block.
int32_t settle(dbginf* info, ctlinf* control) {
  if (tgt_register_loaded_modules(info) != 0) return kTgtNoMemory;
  // The thread at the entry point after a start, the first one after an attach.
  tgt_resolve_forwarders(info, info->brk.dwDBGThreadId != 0 ? tgt_find_thread(info, info->brk.dwDBGThreadId, kByNumber)
                                                            : info->threads);
  tgt_plant_linker_hook(info);
  tgt_resume_marked(info);
  info->regs = allocate_record<regstr>();
  if (info->regs == nullptr) return kTgtNoMemory;
  info->control = control;
  return kTgtOk;
}

void give_up_started(dbginf* info, uint32_t process_id) {
  if (info == nullptr || info->state->alive) kill_debuggee(process_id);
  tgt_free_target(info);
}

// A failed attach leaves the process as it found it, running: its code
// as it was, every thread let go with the signal it was stopped for.
// The first thread is let go last: in a process that is ending, its end
// is reported only once every other thread's has been, so a wait for it
// before them would never end.
void give_up_attached(dbginf* info, seized_threads& seized, uint32_t process_id) {
  if (info == nullptr) {
    for (int i = 0; i < seized.count; ++i)
      if (seized.ids[i] != process_id) release_debuggee_thread(seized.ids[i]);
    for (int i = 0; i < seized.count; ++i)
      if (seized.ids[i] == process_id) release_debuggee_thread(process_id);
    tgt_free_seized(seized);
    tgt_clean_up_memory();
    return;
  }
  tgt_let_process_go(info);
  // A thread seized but not yet listed is let go as well.
  for (int i = 0; i < seized.count; ++i)
    if (tgt_tracee(info->state, seized.ids[i]) == nullptr) release_debuggee_thread(seized.ids[i]);
  tgt_free_seized(seized);
  tgt_free_target(info);
}

}  // namespace

extern "C" int32_t dbqrexec(const char* LoadName, const char* Parmp, int32_t count, const char* const* vector,
                            ctlinf* control, dbginf** out, int32_t* detail) {
  if (bad_start_arguments(count, vector, out, detail) || LoadName == nullptr || *LoadName == '\0')
    return kTgtBadArgument;
  char path[kPathSize], directory[kPathSize];
  if (!tgt_find_program_file(LoadName, path, directory, sizeof path)) return kTgtNoProgramFile;
  if (!tgt_is_program_image(path)) {
    *detail = 20800;
    return kTgtNotExecutable;
  }
  char** arguments = tgt_argument_vector(LoadName, Parmp);
  char** environment = arguments == nullptr ? nullptr : tgt_debuggee_environment();
  if (environment == nullptr) {
    tgt_free_vector(arguments);
    tgt_clean_up_memory();
    return kTgtNoMemory;
  }
  uint32_t process_id = 0;
  int error = 0;
  DebuggeeStart started = start_debuggee(path, arguments, environment, directory, process_id, error);
  tgt_free_vector(arguments);
  tgt_free_vector(environment);
  if (started != DebuggeeStart::started) {
    tgt_clean_up_memory();
    if (started == DebuggeeStart::exec_failed) return exec_result(error);
    // The system refused to trace even the debugger's own child.
    if (error == EPERM) *detail = yama_ptrace_scope() >= 3 ? 20841 : 20844;
    return error == ENOMEM || error == EAGAIN ? kTgtNoSystemMemory : kTgtStartFailed;
  }
  dbginf* info = tgt_new_target(process_id);
  if (info == nullptr) {
    give_up_started(nullptr, process_id);
    return kTgtNoMemory;
  }
  tgtstate* state = info->state;
  state->process_group = static_cast<int32_t>(process_id);
  tgt_share_terminal(state);
  int32_t result = add_thread(info, process_id, false);
  follow_debuggee_forks(process_id);
  state->program_directory = result == 0 ? copy_text(directory) : nullptr;
  if (result == 0 && state->program_directory == nullptr) result = kTgtNoMemory;
  if (result == 0) result = tgt_plant_program_entry(state, detail);
  if (result == 0) result = run_to_entry(info, detail);
  if (result == 0) result = settle(info, control);
  if (result != 0) {
    give_up_started(info, process_id);
    return result;
  }
  info->brk.type = kEventStarted;
  *out = info;
  return kTgtOk;
}

extern "C" int32_t dbqractv(const char*, uint32_t process_id, int32_t count, const char* const* vector,
                            ctlinf* control, dbginf** out, int32_t* detail) {
  if (bad_start_arguments(count, vector, out, detail)) return kTgtBadArgument;
  // Every thread is seized, however many, also those made meanwhile.
  seized_threads seized;
  switch (tgt_seize_all_threads(process_id, seized)) {
    case Seizure::done: break;
    case Seizure::refused:
      *detail = refusal_detail(process_id);
      tgt_free_seized(seized);
      tgt_clean_up_memory();
      return kTgtAttachRefused;
    case Seizure::no_memory:
      give_up_attached(nullptr, seized, process_id);
      return kTgtNoMemory;
  }
  dbginf* info = tgt_new_target(process_id);
  if (info == nullptr) {
    give_up_attached(nullptr, seized, process_id);
    return kTgtNoMemory;
  }
  tgtstate* state = info->state;
  state->process_group = static_cast<int32_t>(getpgid(static_cast<pid_t>(process_id)));
  state->start_point = debuggee_aux_value(process_id, AT_ENTRY);
  int32_t result = add_thread(info, process_id, true);
  for (int i = 0; i < seized.count && result == 0; ++i)
    if (seized.ids[i] != process_id) result = add_thread(info, seized.ids[i], true);
  if (result == 0) result = tgt_stop_others(info, 0);
  for (uint32_t i = 0; result == 0 && i < state->tracee_room; ++i)
    if (state->tracees[i].thread_id != 0) follow_debuggee_forks(state->tracees[i].thread_id);
  if (result == 0) result = settle(info, control);
  if (result != 0) {
    give_up_attached(info, seized, process_id);
    return result;
  }
  tgt_free_seized(seized);
  info->brk.type = kEventNone;
  info->brk.dwDBGThreadId = info->threads->dwDBGThreadId;
  info->brk.system_thread_id = info->threads->dwSysThreadId;
  *out = info;
  // The caller's event is set only once the attach is done.
  if (control != nullptr && control->attach_done != nullptr) control->attach_done->set();
  return kTgtOk;
}

extern "C" int32_t dbqrquit(dbginf* info, int32_t* detail) {
  if (info == nullptr || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  if (!called_by_tracer(info->state)) return kTgtWrongState;
  tgt_end_program(info, detail);
  close_debuggee_memory(info->state->memory_fd);
  info->state->memory_fd = -1;
  tgt_free_target(info);
  return kTgtOk;
}

extern "C" int32_t dbqrdtch(dbginf* info, int32_t* detail) {
  if (info == nullptr || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  if (!called_by_tracer(info->state)) return kTgtWrongState;
  if (info->state->alive) tgt_let_process_go(info);
  tgt_free_target(info);
  return kTgtOk;
}
