// Attach: starts the tool that "@ZEV_ATTACH_TOOL" names when a run unit
// starts, at most once per process and never under a debugger.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "diagnostics/faulthook/fault/debugger_presence.h"
#include "diagnostics/faulthook/hook/hook_state.h"
#include "diagnostics/faulthook/setting/jit_setting.h"

namespace faulthook {
namespace {

std::atomic<pid_t> attaching_thread{0};
std::atomic<pid_t> attempted_in{0};

// Keeps the library loaded for the life of the process once a tool may
// know its exports.
void hold_own_library() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&hold_own_library), &info) != 0 && info.dli_fname != nullptr) {
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE);
  }
}

StartResult attempt(const char* text, Detail& detail, ToolEntry& entry) {
  attempted_in = ::getpid();
  hold_own_library();
  JitSetting setting;
  parse_tool_part(text == nullptr ? "" : std::string_view(text, strnlen(text, kSettingBytes)), setting);
  if (!load_tool_entry(EntryUse::kAttach, setting.server, setting.tool, setting.arguments, own_folder(), entry)) {
    return kSettingRefused;
  }
  HookState& state = hook_state();
  // A failure being handled meanwhile: no tool is started.
  if (!enter_busy(state)) return kToolEnded;
  prepare_start(state);
  StartContext context = state.start;
  leave_busy(state);
  return start_tool(entry, context, detail);
}

}  // namespace
}  // namespace faulthook

extern "C" __attribute__((visibility("default"))) int32_t Attach(const char* text, void* callback) {
  using namespace faulthook;
  pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
  pid_t none = 0;
  if (!attaching_thread.compare_exchange_strong(none, self)) return 0;
  HookState& state = hook_state();
  StartResult result = kAttached;
  ToolEntry entry;
  if (!is_being_debugged() && attempted_in.load() != ::getpid()) {
    result = attempt(text, state.attach_detail, entry);
    if (result == kAttached) {
      attaching_thread = 0;
      return 1;
    }
  }
  if (result != kAttached && enter_busy(state)) {
    report_start_result(reinterpret_cast<MessageCallback>(callback), EntryUse::kAttach, result, entry,
                        state.attach_detail);
    leave_busy(state);
  }
  attaching_thread = 0;
  return 0;
}
