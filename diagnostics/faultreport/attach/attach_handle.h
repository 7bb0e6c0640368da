// One attachment of the report program to a failed process: its threads
// (each seized with ptrace), its modules, the hardware watch, the last
// reported event, and what was read of it. Every call must come from the
// thread that attached (the tracer).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "diagnostics/faultreport/modules/module_record.h"
#include "platform/os/debuggee/debuggee_threads.h"

namespace faultreport {

// Results of the attach, the waits and the reads.
enum : int32_t {
  kAttachRefused = -32,
  kEventSignalFailed = -50,
  kProcessEndedDuringAttach = -53,
  kWatchFailed = -54,
  kNoMemory = -14,
  kNotAllExported = -13,
  kShortTransfer = -16,
  kReadFailed = -18,
  kWriteFailed = -19,
  kUnhandledDuringEnd = -37,
};

// Detail codes (with kSystemFailure).
enum : int32_t {
  kDetailWaitFailed = 20418,
  kDetailThreadUnknown = 20419,
  kDetailReadProcess = 20500,
  kDetailWriteProcess = 20200,
  kDetailContinueFailed = 22819,
  kDetailEmptyModuleList = 22825,
};

// Event types of a wait.
enum : int32_t {
  kEventUnhandled = 5,
  kEventEnded = 6,
  kEventNotice = 10,
  kEventWatchHit = 12,
};

struct ReportEvent {
  int32_t type = 0;
  uint32_t exception_code = 0;
  uint32_t thread_id = 0;
  AddressDescriptor where;
  uint64_t address = 0;
  std::string error_text;
  int32_t exit_code = 0;
  bool dump_flag = false;
};

struct ThreadEntry {
  uint32_t id = 0;
  bool stopped = false;  // in a ptrace stop of ours
  bool exiting = false;  // reported its exit; only its end is left
  bool watched = false;
  int pending_signal = 0;  // delivered when it goes on
};

struct WatchArea {
  uint64_t address = 0;
  uint32_t length = 0;  // 4, 8, 12 or 16
};

struct WatchState {
  bool on = false;
  uint64_t control = 0;  // DR7
  uint64_t addresses[4] = {};
};

struct AttachHandle {
  uint32_t process_id = 0;
  int32_t process_group = 0;
  int memory_fd = -1;
  bool ended = false;  // the process is gone
  int32_t exit_code = 0;
  ReportEvent event;
  ModuleList modules;  // the program's own image first
  std::vector<ThreadEntry> threads;
  std::deque<platform::os::DebuggeeStop> queued;  // stops met while the process was held
  WatchState watch;
  std::string main_folder;
  uint64_t main_code_start = 0;
  uint64_t exit_address = 0;  // the C library's _exit in the process, or 0
  bool pending_unhandled = false;
  int unhandled_signal = 0;
  uint32_t last_fault_thread = 0;
  // Read at the attach.
  std::string environment;  // "name=value" texts, each NUL-ended, then an empty one; empty: none
  bool has_environment = false;
  std::string command_line;  // the arguments separated by blanks, as ps shows them
  bool has_command_line = false;
  std::vector<std::string> object_names;
  std::vector<std::string> program_names;
};

// The library files of the runtime itself: a write from one of them into
// the watched area is the runtime's own and not reported.
bool is_runtime_module(const std::string& name);

ThreadEntry* find_thread(AttachHandle& handle, uint32_t thread_id);

}  // namespace faultreport
