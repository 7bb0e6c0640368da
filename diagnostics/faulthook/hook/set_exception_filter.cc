// SetExceptionFilter: reads the setting once per installation, loads the
// tool entry and installs the fault filter; refreshes the exported texts.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/faulthook/fault/exception_filter.h"
#include "diagnostics/faulthook/fault/utf8_text.h"
#include "diagnostics/faulthook/fault_info_layout.h"
#include "diagnostics/faulthook/faulthook.h"
#include "diagnostics/faulthook/hook/hook_state.h"
#include "diagnostics/faulthook/setting/jit_setting.h"
#include "platform/os/settings/settings.h"

namespace faulthook {
namespace {

constexpr char kSettingOption[] = "@ZEV_JUSTINTIME_DEBUG";
constexpr uint32_t kModeBytes = 44;

std::string environment_text(const char* name) {
  std::optional<std::string> value = platform::os::environment_value(name);
  if (!value) return {};
  return std::string(value->c_str(), strnlen(value->c_str(), kSettingBytes));
}

std::string setting_text() {
  std::string text = environment_text(kSettingOption);
  if (text.empty()) text = local_text("Default32");
  if (text.empty()) text = "ALLERR,ZIVE ";
  return text;
}

void copy_text(const char* text, char* out, size_t capacity) {
  copy_utf8_cut(text == nullptr ? std::string_view() : std::string_view(text, strnlen(text, capacity)), out,
                capacity);
}

// Installs the hook; false when the setting says NO. `invalid` tells
// whether message 771 is due.
bool install(HookState& state, MessageCallback callback, bool& invalid) {
  JitSetting setting = parse_jit_setting(setting_text());
  if (setting.kind == ErrorKind::kNone) return false;
  invalid = setting.invalid_kind;
  state.catch_application = setting.kind != ErrorKind::kCobolOnly;
  state.catch_cobol = setting.kind != ErrorKind::kApplicationOnly;
  if (!load_tool_entry(EntryUse::kJustInTime, setting.server, setting.tool, setting.arguments, own_folder(),
                       state.entry)) {
    invalid = true;
    load_tool_entry(EntryUse::kJustInTime, "", "ZIVE", "", own_folder(), state.entry);
  }
  state.callback = callback;
  std::string option = upper_ascii(trim_blanks(environment_text("@ZEV_JUSTINTIME_DEBUG_OPTION")));
  state.chain = option != "NOCALLFILTER";
  prepare_start(state);
  state.installed = true;
  if (state.catch_application) install_fault_filter();
  return true;
}

void remove(HookState& state) {
  if (!state.installed) return;
  remove_fault_filter();
  state.installed = false;
  state.callback = nullptr;
  state.entry = ToolEntry{};
  RTSMode = RtsMode{};
  state.catch_application = true;
  state.catch_cobol = true;
}

}  // namespace
}  // namespace faulthook

void SetExceptionFilter(int32_t on, void* callback, const char* ini_file, const void* mode, const char* program) {
  using namespace faulthook;
  HookState& state = hook_state();
  pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
  pid_t none = 0;
  if (!state.setting_thread.compare_exchange_strong(none, self)) return;
  // The filter reads what is changed here: while it handles a fault the
  // change waits for the next call.
  if (!enter_busy(state)) {
    state.setting_thread = 0;
    return;
  }
  bool invalid = false;
  bool active = true;
  if (on == 0) {
    remove(state);
  } else {
    if (!state.installed) active = install(state, reinterpret_cast<MessageCallback>(callback), invalid);
    if (active) {
      copy_text(ini_file, szZEVFileName, kZevFileNameBytes);
      RtsMode record{};
      record.size = kRtsModeBytes;
      if (mode != nullptr) std::memcpy(&record.thread_mode, mode, kModeBytes);
      record.product_version[sizeof record.product_version - 1] = '\0';
      RTSMode = record;
      copy_text(program, szProgramName, kProgramNameBytes);
      prepare_start(state);
    }
  }
  leave_busy(state);
  state.setting_thread = 0;
  if (invalid) report_invalid_setting(state.callback.load(), kSettingOption);
}
