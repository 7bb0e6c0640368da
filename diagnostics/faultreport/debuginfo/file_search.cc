#include "diagnostics/faultreport/debuginfo/file_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "diagnostics/faultreport/debuginfo/report_notices.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/files/file.h"

namespace faultreport {
namespace {

// The joined path in the file system's form; nothing when it does not fit.
std::optional<std::string> joined(const std::u16string& folder, const std::u16string* file_name) {
  std::u16string path = folder;
  if (file_name == nullptr) {
    if (path.size() > 1 && path.back() == u'/') path.pop_back();
  } else {
    if (!path.empty() && path.back() != u'/') path += u'/';
    path += *file_name;
  }
  if (path.empty() || path.size() + 1 > kPathUnits) return std::nullopt;
  std::string native;
  int result = narrow_text(NarrowForm::kUtf8, path, native);
  if (result == -1) fatal_out_of_memory();
  if (result != 0) return std::nullopt;
  return native;
}

}  // namespace

int32_t rpt_open_file(const std::u16string& folder, const std::u16string& file_name, uint16_t mode) {
  if (file_name.empty()) fatal_internal_error(16501);
  uint32_t access = 0;
  platform::os::Disposition disposition = platform::os::Disposition::kOpenAlways;
  switch (mode) {
    case kOpenRead: access = platform::os::kAccessRead; disposition = platform::os::Disposition::kOpenExisting; break;
    case kOpenWrite: access = platform::os::kAccessWrite; break;
    case kOpenReadWrite: access = platform::os::kAccessReadWrite; break;
    default: fatal_internal_error(16502);
  }
  std::optional<std::string> path = joined(folder, &file_name);
  if (!path) return kNoFile;
  // Looked at first without blocking and without creating: a FIFO or a
  // device named like the file must neither hold the run nor be opened for
  // the file manager's handle.
  int probe = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe < 0) {
    if (errno != ENOENT || mode == kOpenRead) return kNoFile;
  } else {
    struct stat status {};
    bool regular = ::fstat(probe, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular) {
      ::close(probe);
      return kNoFile;
    }
    // The file looked at, not whatever the name may meanwhile stand for.
    *path = "/proc/self/fd/" + std::to_string(probe);
  }
  platform::os::FileHandle handle = platform::os::file_open(*path, access, platform::os::kShareRead, disposition);
  if (probe >= 0) ::close(probe);
  return handle == platform::os::kInvalidFile ? kNoFile : handle;
}

int rpt_path_exists(const std::u16string& folder, const std::u16string* file_name) {
  std::optional<std::string> path = joined(folder, file_name);
  struct stat status {};
  return path && ::stat(path->c_str(), &status) == 0 ? 1 : 0;
}

int rpt_is_folder(const std::u16string& folder, const std::u16string* file_name) {
  std::optional<std::string> path = joined(folder, file_name);
  struct stat status {};
  return path && ::stat(path->c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0;
}

int32_t rpt_dbi_open_in_folder(const std::u16string& folder, const std::u16string& file_name) {
  if (rpt_path_exists(folder, nullptr) == 0) {
    append_report_message(kMsgDbiNoFolder, {folder});
    return kNoFile;
  }
  if (rpt_is_folder(folder, nullptr) == 0) {
    append_report_message(kMsgDbiNotFolder, {folder});
    return kNoFile;
  }
  int32_t handle = rpt_open_file(folder, file_name, kOpenRead);
  if (handle != kNoFile) return handle;
  if (rpt_path_exists(folder, &file_name) != 0) append_report_message(kMsgDbiOpenFailed, {file_name});
  return kNoFile;
}

int32_t rpt_dbi_open(const std::string& file_name, const std::string& module_folder) {
  std::optional<std::u16string> name = widened(NarrowForm::kAnsi, file_name);
  std::optional<std::u16string> module = widened(NarrowForm::kUtf8, module_folder);
  if (!name || !module) return kNoFile;
  for (const std::string& listed : report_state().debug_info_folders) {
    std::optional<std::u16string> folder = widened(NarrowForm::kUtf8, listed);
    if (!folder) continue;
    int32_t handle = rpt_dbi_open_in_folder(*folder, *name);
    if (handle != kNoFile) return handle;
  }
  if (module->empty()) return kNoFile;
  return rpt_dbi_open_in_folder(*module, *name);
}

}  // namespace faultreport
