#include "forms/preview/program/start_checks.h"

#include <cerrno>
#include <cstdio>

#include "forms/preview/command_line/path_kinds.h"
#include "forms/preview/messages/preview_messages.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file.h"
#include "platform/os/files/name_checks.h"

namespace printpreview {
namespace {

using platform::os::opens_for_reading;

bool exists(const std::string& path) { return platform::os::file_status(path).has_value(); }

std::optional<Refusal> check_folder(const std::string& folder) {
  if (folder.size() > kMaxPath) return Refusal{kMsgBadOption, {}, {}};
  std::optional<platform::os::FileStatus> status = platform::os::file_status(folder);
  if (!status) {
    uint32_t error = platform::os::last_error();
    if (error == ENOENT || error == ENOTDIR) return Refusal{kMsgFolderNotFound, folder, {}};
    return Refusal{kMsgInsideError, "1020101", "aec_CheckDirAccess"};
  }
  if (status->kind != platform::os::FileKind::kDirectory) return Refusal{kMsgFolderNotFound, folder, {}};
  if (!platform::os::folder_listable(folder)) return Refusal{kMsgFolderAccess, folder, {}};
  return std::nullopt;
}

std::optional<Refusal> check_input_file(const std::string& path) {
  if (path.size() > kMaxPath) return Refusal{kMsgBadOption, {}, {}};
  if (!exists(path)) return Refusal{kMsgNotFound, path, {}};
  if (!opens_for_reading(path)) return Refusal{kMsgFileAccess, path, {}};
  return std::nullopt;
}

std::optional<Refusal> check_first_page(PreviewCommandLine& o) {
  std::string first = page_file_name(o, 1);
  if (first.size() > kMaxPath) {
    if (!o.debug_mode) return Refusal{kMsgBadOption, {}, {}};
    o.page_file_prefix.clear();  // reproduction mode does without it
    return std::nullopt;
  }
  if (o.debug_mode) return std::nullopt;
  if (!exists(first)) return Refusal{kMsgNoPage, {}, {}};
  if (!opens_for_reading(first)) return Refusal{kMsgFileAccess, first, {}};
  return std::nullopt;
}

}  // namespace

std::string page_file_name(const PreviewCommandLine& o, int page) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", page);
  return o.work_folder + "/" + o.page_file_prefix + digits + ".emf";
}

std::optional<Refusal> check_start_files(PreviewCommandLine& o) {
  if (!o.debug_mode) {
    if (auto refusal = check_folder(o.work_folder)) return refusal;
  }
  if (o.given_trace) o.trace_file = resolve_in_folder(o.work_folder, o.trace_file);
  if (o.given_printer_info) o.printer_info_file = resolve_in_folder(o.work_folder, o.printer_info_file);
  if (!o.debug_mode) {
    if (auto refusal = check_input_file(o.trace_file)) return refusal;
    if (auto refusal = check_input_file(o.printer_info_file)) return refusal;
  }
  if (o.preview_mode || (o.debug_mode && o.given_prefix)) return check_first_page(o);
  return std::nullopt;
}

}  // namespace printpreview
