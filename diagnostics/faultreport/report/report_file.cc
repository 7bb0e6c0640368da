#include "diagnostics/faultreport/report/report_file.h"

#include <strings.h>

#include <cerrno>

#include "diagnostics/faulthook/store/machine_key.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/notice/report_messages.h"
#include "diagnostics/faultreport/notice/result_notice.h"
#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/dump_pruning.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file_ownership.h"
#include "platform/os/files/private_file.h"

namespace faultreport {
namespace {

constexpr uint32_t kStayAwake = 0x80000001;  // continuous, system required

bool same_folder(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The text into a fresh file of the folder, renamed to `path`.
bool write_whole_file(const std::string& folder, const std::string& path, std::string_view text, uint32_t* error) {
  std::string fresh;
  platform::os::FileHandle file = platform::os::private_file_create_unique(join_path(folder, ".faultreport-"), fresh);
  if (file == platform::os::kInvalidFile) {
    *error = platform::os::last_error();
    return false;
  }
  bool written = platform::os::private_file_write_at(file, 0, text.data(), text.size());
  if (!written) *error = platform::os::last_error();
  bool closed = platform::os::private_file_close(file);
  if (written && !closed) {
    *error = platform::os::last_error();
    written = false;
  }
  if (written && !platform::os::rename_file(fresh, path)) {
    *error = platform::os::last_error();
    written = false;
  }
  if (!written) platform::os::file_delete(fresh);
  return written;
}

}  // namespace

uint32_t keep_system_awake(uint32_t /*state*/) { return 0; }

void append_dump_deletion_block() {
  const ReportState& state = report_state();
  if (!state.dump_delete_failed) return;
  append_report_text("\r\n");
  uint32_t code = state.dump_delete_error;
  append_report_message(kMsgDumpNotDeleted, {utf16_of(state.undeleted_dump), u"SYSTEM ERROR=0x" + hex8(code) + u"(" +
                                                                                format_system_message(code) + u")"});
}

bool write_report_file(uint32_t* error) {
  ReportState& state = report_state();
  keep_system_awake(kStayAwake);
  std::string_view text = take_report();
  for (;;) {
    if (state.report_folder.empty()) {
      *error = ENOENT;
      return false;
    }
    std::string path = join_path(state.report_folder, state.report_file_name);
    if (write_whole_file(state.report_folder, path, text, error)) return true;
    if (state.default_folder.empty() || same_folder(state.report_folder, state.default_folder)) return false;
    state.report_folder = state.default_folder;
  }
}

platform::os::FileHandle create_dump_file(const std::string& path) { return platform::os::private_file_create(path); }

void write_dump_file(DumpWriter writer, bool* written, uint32_t* error) {
  ReportState& state = report_state();
  *written = false;
  *error = 0;
  if (state.major_version <= 5 && state.minor_version == 0) return;
  if (state.dump_folder.empty()) {
    *error = ENOENT;
    return;
  }
  keep_system_awake(kStayAwake);
  for (bool retried = false;; retried = true) {
    std::string path = join_path(state.dump_folder, state.dump_file_name);
    bool can_retry = !retried && !state.default_folder.empty() && !same_folder(state.dump_folder, state.default_folder);
    if (!writer(path, error)) {
      if (!can_retry) return;
      state.dump_folder = state.default_folder;
      continue;
    }
    if (!state.dump_count_read) {
      state.dump_count = faulthook::key_number(kProgramKey, "DumpCount", kDefaultDumpCount);
      state.dump_count_read = true;
    }
    if (prune_dump_files(state.dump_folder, state.dump_count, error) == 0) {
      *written = true;
      *error = 0;
      return;
    }
    platform::os::file_delete(path);
    if (!can_retry) return;
    state.dump_folder = state.default_folder;
  }
}

}  // namespace faultreport
