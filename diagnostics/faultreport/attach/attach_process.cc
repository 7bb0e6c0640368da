/*
 * Builds an attachment step by step: the threads are seized and stopped, the memory opened, the
 * modules registered, the watch set and the environment read, and only then is the process's
 * eventfd signalled. The steps share one AttachHandle and rely on what earlier ones put there. A
 * failing step hands its code up to attach_process, which undoes the work and frees the handle.
 * Only a complete attachment is published through current_handle.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/attach/thread_hold.h"
#include "diagnostics/faultreport/attach/watch_registers.h"
#include "diagnostics/faultreport/modules/process_modules.h"
#include "platform/os/debuggee/debuggee_memory.h"
#include "platform/os/debuggee/debuggee_program.h"

namespace faultreport {

// The attachment that current_attachment() names (one per run).
AttachHandle* current_handle = nullptr;

namespace {

constexpr uint32_t kLauncherRunning = 1;

// Writes 1 into the process's own eventfd, reached through its pidfd.
int32_t signal_event(uint32_t process_id, int event_fd, int32_t& detail) {
  int process = static_cast<int>(syscall(SYS_pidfd_open, process_id, 0));
  // pidfd_getfd duplicates the other process's descriptor into this one, so both descriptors
  // obtained here are ours to close; the process keeps its own.
  int event = process < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_getfd, process, event_fd, 0));
  uint64_t one = 1;
  bool written = event >= 0 && write(event, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
  // errno is taken before the closes, which could overwrite it. It belongs to whichever of the
  // three calls failed first, as the later ones are then skipped.
  detail = written ? 0 : errno;
  if (event >= 0) close(event);
  if (process >= 0) close(process);
  return written ? 0 : kEventSignalFailed;
}

// The program's own image first, then every other mapped image.
int32_t register_modules(AttachHandle& handle, int32_t& detail) {
  char program[4096];
  std::vector<MappedImage> images = read_process_maps(handle.process_id);
  if (images.empty() || !platform::os::debuggee_program_path(handle.process_id, program, sizeof program))
    return kProcessEndedDuringAttach;
  const MappedImage* main = nullptr;
  for (const MappedImage& image : images)
    if (image.path == program) {
      main = &image;
      break;
    }
  if (main == nullptr) return kModuleNoFileName;
  // The program's image has to go into the still empty list before any other: front() is taken for
  // the program below, and find_export looks there for the program's own copy of a variable.
  if (int32_t result = register_mapped_module(handle.modules, handle.process_id, *main, detail); result != 0)
    return result;
  if (handle.modules.empty()) {
    detail = kDetailEmptyModuleList;
    return kSystemFailure;
  }
  const ModuleRecord& own = handle.modules.front();
  handle.main_folder = own.folder;
  handle.main_code_start = own.sections[kSectionCode].start;
  refresh_modules(handle.modules, handle.process_id);
  return 0;
}

int32_t watch_every_thread(AttachHandle& handle) {
  for (ThreadEntry& thread : handle.threads)
    if (!thread.exiting && !set_thread_watch(handle, thread)) return kWatchFailed;
  // The hook learns that a watch runs; a missing variable is no failure.
  uint64_t running = 0;
  // Only kSystemFailure, the process being gone, fails the attach here; a short or refused write
  // is passed over like a missing variable.
  if (find_export(handle, kHookModule, "bFaultlauncherRunning", running) == 0 &&
      write_process_data(handle, running, &kLauncherRunning, sizeof kLauncherRunning) == kSystemFailure)
    return kSystemFailure;
  return 0;
}

int32_t complete_attach(AttachHandle& handle, int event_fd, const WatchArea* watch, int32_t& detail) {
  if (int32_t refused = seize_process(handle, detail); refused != 0) return refused;
  if (!hold_process(handle)) return kProcessEndedDuringAttach;
  handle.memory_fd = platform::os::open_debuggee_memory(handle.process_id);
  if (handle.memory_fd < 0) return kProcessEndedDuringAttach;
  if (int32_t result = register_modules(handle, detail); result != 0) return handle.ended ? kProcessEndedDuringAttach : result;
  if (watch != nullptr) {
    if (!start_watch(handle.watch, *watch)) return kBadArgument;
    if (int32_t result = watch_every_thread(handle); result != 0) {
      if (result == kSystemFailure) detail = kDetailWriteProcess;
      return result;
    }
  }
  fetch_environment(handle);
  // The result is not checked: without an _exit export the address stays 0 and the attach still
  // succeeds.
  find_export(handle, kCLibraryModule, "_exit", handle.exit_address);
  if (handle.ended) return kProcessEndedDuringAttach;
  // This comes last, so whoever waits on the event finds modules and watch in place. The threads
  // are still stopped, but the eventfd's counter keeps the value until it is read.
  if (event_fd >= 0) return signal_event(handle.process_id, event_fd, detail);
  return 0;
}

}  // namespace

AttachHandle* current_attachment() { return current_handle; }

int32_t attach_process(uint32_t process_id, int event_fd, const WatchArea* watch, AttachHandle*& handle,
                       int32_t& detail) {
  detail = 0;
  handle = nullptr;
  auto* fresh = new (std::nothrow) AttachHandle;
  if (fresh == nullptr) return kNoMemory;
  fresh->process_id = process_id;
  // When getpgid fails it gives -1, and next_stop then waits for any child instead of one group.
  fresh->process_group = getpgid(static_cast<pid_t>(process_id));
  watch_for_termination(true);
  int32_t result = complete_attach(*fresh, event_fd, watch, detail);
  if (result == 0) {
    handle = current_handle = fresh;
    return 0;
  }
  // Nothing of ours stays in the process.
  if (!fresh->ended) {
    // The watches go first, because ptrace cannot reach a thread's registers once it is detached.
    clear_all_watches(*fresh);
    detach_process(*fresh);
  }
  platform::os::close_debuggee_memory(fresh->memory_fd);
  watch_for_termination(false);
  delete fresh;
  return result;
}

}  // namespace faultreport
