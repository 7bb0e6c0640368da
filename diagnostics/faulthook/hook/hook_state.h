// The state of the hook in this process: one instance, in static storage.
// The flags are atomic: the signal handler, NotifyExecErrorInfo and
// SetExceptionFilter may run on different threads at once.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>

#include "diagnostics/faulthook/launch/start_messages.h"
#include "diagnostics/faulthook/launch/tool_start.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {

struct HookState {
  std::atomic<bool> installed{false};
  // Set while a failure is being handled; a second failure meanwhile, on
  // any thread, passes through untouched.
  std::atomic<bool> busy{false};
  std::atomic<pid_t> setting_thread{0};
  std::atomic<bool> catch_application{true};
  std::atomic<bool> catch_cobol{true};
  std::atomic<bool> chain{false};
  std::atomic<MessageCallback> callback{nullptr};
  ToolEntry entry;
  StartContext start;
  std::vector<std::string> environment_texts;
  std::vector<char*> environment;
  Detail filter_detail;
  Detail notify_detail;
  Detail attach_detail;
};

HookState& hook_state();

// The hook's own folder, with a trailing slash; empty when unknown.
const std::string& own_folder();

// Takes the busy flag; false when a failure is already being handled.
inline bool enter_busy(HookState& state) { return !state.busy.exchange(true); }
inline void leave_busy(HookState& state) { state.busy.store(false); }

// Builds the start context (program path, the child's environment with
// "@QDI_COMPCODETYPE" as the run's code set asks, the messages' language).
// Call with the busy flag held or before the hook is installed.
void prepare_start(HookState& state);

}  // namespace faulthook
