// NotifyExecErrorInfo: a run-time message of severity U starts the tool;
// once the tool is attached the hook fills the exported fault information
// and sends it the notice.
#include <signal.h>

#include <cstring>
#include <string_view>

#include "diagnostics/faulthook/fault/debugger_presence.h"
#include "diagnostics/faulthook/fault/exception_filter.h"
#include "diagnostics/faulthook/fault/utf8_text.h"
#include "diagnostics/faulthook/fault_info_layout.h"
#include "diagnostics/faulthook/faulthook.h"
#include "diagnostics/faulthook/hook/hook_state.h"
#include "diagnostics/faulthook/hook/notice_signal.h"

namespace faulthook {
namespace {

constexpr int32_t kSeverityU = 16;
constexpr uint32_t kDamagedAreaMessage = 71;
constexpr size_t kRuntimeTextBytes = 4800;

void fill_fault_info(uintptr_t address, const char* text, uint32_t number, const void* area, int32_t dump) {
  copy_utf8_cut(text == nullptr ? std::string_view() : std::string_view(text, strnlen(text, kRuntimeTextBytes)),
                szErrMsg, kErrMsgBytes);
  dwInlineAddr = address;
  if (number == kDamagedAreaMessage && area != nullptr) {
    std::memcpy(&BrokenAreaInfo, area, sizeof BrokenAreaInfo);
    bRTSAreaBroken = 1;
  }
  bDumpFlag = dump != 0 ? 1 : 0;
}

}  // namespace
}  // namespace faulthook

void NotifyExecErrorInfo(uintptr_t address, int32_t severity, const char* text, uint32_t number, const void* area,
                         int32_t dump) {
  using namespace faulthook;
  HookState& state = hook_state();
  if (!state.installed || !enter_busy(state)) return;
  if (state.catch_cobol && (severity & 0xFFFF) >= kSeverityU) {
    bool go_on = true;
    if (!is_being_debugged()) {
      prepare_start(state);
      StartResult result = start_tool(state.entry, state.start, state.notify_detail);
      if (result != kAttached) {
        report_start_result(state.callback.load(), EntryUse::kJustInTime, result, state.entry, state.notify_detail);
        go_on = false;
      }
    } else {
      go_on = bFaultlauncherRunning != 0;
    }
    if (go_on && state.entry.raise_exception != 0 && is_being_debugged()) {
      fill_fault_info(address, text, number, area, dump);
      send_notice(local_number("InterfaceCode32", kDefaultNoticeCode));
    }
  }
  leave_busy(state);
}

int32_t MyUnhandledExceptionFilter(uint32_t code) {
  constexpr uint32_t kStackOverflow = 0xC00000FD;
  return faulthook::filter_fault(code == kStackOverflow);
}
