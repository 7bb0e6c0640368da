#include "forms/preview/program/start_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "forms/preview/command_line/path_kinds.h"
#include "forms/preview/messages/preview_messages.h"

namespace printpreview {
namespace {

bool opens_for_reading(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

std::optional<Refusal> check_folder(const std::string& folder) {
  if (folder.size() > kMaxPath) return Refusal{kMsgBadOption, {}, {}};
  struct stat status;
  if (stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Refusal{kMsgFolderNotFound, folder, {}};
    return Refusal{kMsgInsideError, "1020101", "aec_CheckDirAccess"};
  }
  if (!S_ISDIR(status.st_mode)) return Refusal{kMsgFolderNotFound, folder, {}};
  if (access(folder.c_str(), R_OK | X_OK) != 0) return Refusal{kMsgFolderAccess, folder, {}};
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
