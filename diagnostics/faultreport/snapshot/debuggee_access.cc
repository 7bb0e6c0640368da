#include "diagnostics/faultreport/snapshot/debuggee_access.h"

#include <cerrno>
#include <cstring>

#include "diagnostics/faulthook/fault_info_layout.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report_state.h"

namespace faultreport {
namespace {

inline constexpr int32_t kAttachFailedExit = -5;

[[noreturn]] void fail_attach(uint32_t id, uint32_t code) {
  report_state().exit_code = kAttachFailedExit;
  fatal_error(id, FatalKind::kNone, code);
}

[[noreturn]] void fail_with_detail(int32_t detail, int32_t fallback) {
  fatal_internal_error(detail != 0 ? detail : fallback);
}

void translate_stop_record(const AttachHandle& handle, FailureEvent& event) {
  const ReportEvent& stop = handle.event;
  event = FailureEvent{};
  switch (stop.type) {
    case kEventUnhandled:
      event.kind = kFailureException;
      event.thread_id = stop.thread_id;
      event.exception_code = stop.exception_code;
      event.where = stop.where;
      break;
    case kEventEnded:
      event.kind = kFailureEnded;
      break;
    case kEventNotice: {
      event.kind = kFailureCobolNotice;
      event.thread_id = stop.thread_id;
      event.message_text = stop.error_text;
      event.where = stop.where;
      event.dump_flag = stop.dump_flag;
      bool broken = false;
      int32_t result = read_broken_area(handle, broken, event.broken_area);
      if (result != 0) fatal_internal_error(result == kSystemFailure ? kDetailReadProcess : result);
      event.area_broken = broken;
      break;
    }
    case kEventWatchHit:
      event.kind = kFailureWatchHit;
      event.thread_id = stop.thread_id;
      event.where = stop.where;
      break;
    default:
      fatal_internal_error(kInternalStopType);
  }
  if (event.where.address == 0) event.where.address = stop.address;
}

// A NUL-ended text of the hook, at most `capacity` bytes; false when it
// cannot be read.
bool read_hook_text(const AttachHandle& handle, const char* export_name, size_t capacity, std::string& text) {
  uint64_t address = 0;
  if (find_export(handle, kHookModule, export_name, address) != 0) return false;
  text.clear();
  for (size_t i = 0; i < capacity; ++i) {
    char c = 0;
    if (read_process_data(handle, address + i, &c, 1) != 0) return false;
    if (c == '\0') break;
    text += c;
  }
  return true;
}

}  // namespace

FaultHookData read_fault_hook_data() {
  FaultHookData data;
  const AttachHandle* handle = current_attachment();
  if (handle == nullptr) return data;
  data.has_file_name = read_hook_text(*handle, "szZEVFileName", faulthook::kZevFileNameBytes, data.file_name);
  if (!data.has_file_name) return data;
  data.has_program_name = read_hook_text(*handle, "szProgramName", faulthook::kProgramNameBytes, data.program_name);
  if (!data.has_program_name) return data;
  uint64_t address = 0;
  faulthook::RtsMode mode{};
  if (find_export(*handle, kHookModule, "RTSMode", address) == 0 &&
      read_process_data(*handle, address, &mode, sizeof mode) == 0) {
    data.thread_mode = static_cast<int32_t>(mode.thread_mode);
    data.code_set = static_cast<int32_t>(mode.code_set);
    data.reserved = static_cast<int32_t>(mode.reserved);
    data.product_version.assign(mode.product_version, strnlen(mode.product_version, sizeof mode.product_version));
  }
  return data;
}

void attach_failed_process(uint32_t process_id, int event_fd, const WatchArea* watch) {
  if (process_id == 0) fatal_internal_error(kInternalAttachNoProcess);
  if (current_attachment() != nullptr) fatal_internal_error(kInternalAttachTwice);
  AttachHandle* handle = nullptr;
  int32_t detail = 0;
  int32_t result = attach_process(process_id, event_fd, watch, handle, detail);
  switch (result) {
    case 0:
      return;
    case kProcessEndedDuringAttach:
      fail_attach(kMsgProcessEnded, 0);
    case kAttachRefused:
      fail_attach(kMsgAttachFailed, static_cast<uint32_t>(detail));
    case kEventSignalFailed:
      fatal_system_error(static_cast<uint32_t>(detail));
    case kNoMemory:
      report_state().exit_code = kAttachFailedExit;
      throw FatalRunEnd{};
    case kSystemFailure:
      fail_with_detail(detail, kInternalAttachResult);
    default:
      fatal_internal_error(kInternalAttachResult);
  }
}

int32_t end_debugging(int32_t exit_code) {
  AttachHandle* handle = current_attachment();
  if (handle == nullptr) return 0;
  int32_t result = end_process(handle, exit_code);
  if (result == 0) return 0;
  if (result == kUnhandledDuringEnd) return 1;
  fatal_internal_error(result == kBadArgument ? kInternalEndNoHandle : kInternalEndResult);
}

int32_t next_failure_event(bool pass_on, FailureEvent& event) {
  AttachHandle* handle = current_attachment();
  int32_t detail = 0;
  int32_t result = wait_report_event(handle, pass_on, detail);
  if (result == kNoMemory) return 100;
  if (result == kSystemFailure && detail == kDetailWaitFailed) fatal_system_error(static_cast<uint32_t>(errno));
  if (result != 0) fail_with_detail(detail, kInternalWaitResult);
  translate_stop_record(*handle, event);
  return 0;
}

std::vector<LoadedModule> list_loaded_modules() {
  std::vector<LoadedModule> list;
  const AttachHandle* handle = current_attachment();
  if (handle == nullptr) return list;
  for (const ModuleRecord& module : handle->modules) {
    if (module.name.empty()) continue;
    list.push_back({module.name, module.folder, module.image_base, module.image_end});
  }
  return list;
}

const std::string* attached_environment() {
  const AttachHandle* handle = current_attachment();
  return handle != nullptr && handle->has_environment ? &handle->environment : nullptr;
}

const std::string* attached_command_line() {
  const AttachHandle* handle = current_attachment();
  return handle != nullptr && handle->has_command_line ? &handle->command_line : nullptr;
}

}  // namespace faultreport
