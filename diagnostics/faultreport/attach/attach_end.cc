#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/fault_signals.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/attach/thread_hold.h"
#include "diagnostics/faultreport/attach/watch_registers.h"
#include "platform/os/debuggee/debuggee_memory.h"

namespace faultreport {

extern AttachHandle* current_handle;

namespace {

constexpr uint64_t kRedZone = 512;  // below the thread's stack pointer, untouched by the call

void free_handle(AttachHandle*& handle) {
  platform::os::close_debuggee_memory(handle->memory_fd);
  watch_for_termination(false);
  if (current_handle == handle) current_handle = nullptr;
  delete handle;
  handle = nullptr;
}

// Signals met while the process was held go to it as it goes on, except
// the traps and faults that were the report program's to decide.
void hand_back_queued(AttachHandle& handle) {
  for (const platform::os::DebuggeeStop& stop : handle.queued) {
    ThreadEntry* thread = find_thread(handle, stop.thread_id);
    int signal = WSTOPSIG(stop.status);
    if (thread != nullptr && signal != SIGTRAP && !is_fault_signal(signal)) thread->pending_signal = signal;
  }
  handle.queued.clear();
}

// Points a held thread at _exit(exit_code), with a return address of 0
// on a stack aligned as at a call, and lets it alone go on.
bool call_exit(AttachHandle& handle, ThreadEntry& thread, int32_t exit_code) {
  platform::os::DebuggeeRegisters registers{};
  if (handle.exit_address == 0 || !platform::os::get_debuggee_registers(thread.id, registers)) return false;
  uint64_t stack = ((registers.rsp - kRedZone) & ~static_cast<uint64_t>(0xF)) - sizeof(uint64_t);
  const uint64_t no_return = 0;
  if (write_process_data(handle, stack, &no_return, sizeof no_return) != 0) return false;
  registers.rsp = stack;
  registers.rip = handle.exit_address;
  registers.rdi = static_cast<uint64_t>(static_cast<int64_t>(exit_code));
  registers.orig_rax = static_cast<uint64_t>(-1);  // no system call to restart
  registers.rax = 0;
  if (!platform::os::set_debuggee_registers(thread.id, registers)) return false;
  thread.pending_signal = 0;
  thread.stopped = false;
  return platform::os::resume_debuggee_thread(thread.id, 0);
}

// Lets the threads run to their end: exit stops go on, a thread that stops
// otherwise (the call failed) brings SIGKILL.
void wait_for_end(AttachHandle& handle) {
  bool killed = false;
  while (!handle.ended) {
    platform::os::DebuggeeStop stop;
    if (next_stop(handle, stop, false) == StopWaitResult::kNoneLeft) break;
    if (book_stop(handle, stop)) {
      if (!handle.ended && stop_event(stop.status) != 0) platform::os::resume_debuggee_thread(stop.thread_id, 0);
      continue;
    }
    if (!killed) kill(static_cast<pid_t>(handle.process_id), SIGKILL);
    killed = true;
    platform::os::resume_debuggee_thread(stop.thread_id, 0);
  }
}

}  // namespace

int32_t release_process(AttachHandle*& handle) {
  if (handle == nullptr) return kBadArgument;
  if (!handle->ended) {
    clear_all_watches(*handle);
    hand_back_queued(*handle);
    detach_process(*handle);
  }
  free_handle(handle);
  return 0;
}

int32_t end_process(AttachHandle*& handle, int32_t exit_code) {
  if (handle == nullptr) return kBadArgument;
  if (!handle->ended) {
    clear_all_watches(*handle);
    handle->queued.clear();
    ThreadEntry* caller = find_thread(*handle, handle->event.thread_id);
    if (caller == nullptr || caller->exiting) caller = handle->threads.empty() ? nullptr : &handle->threads.front();
    if (caller == nullptr || !call_exit(*handle, *caller, exit_code))
      kill(static_cast<pid_t>(handle->process_id), SIGKILL);
    // The other threads are ended by the exit; their exit stops come.
    wait_for_end(*handle);
  }
  free_handle(handle);
  return 0;
}

}  // namespace faultreport
