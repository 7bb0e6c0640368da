// FU0FDEL: a whole file deleted, but only when nobody has it open: the
// utility opens it sharing with all and takes the file manager's exclusive
// range, which fails while any file manager holds the file. The name is
// removed while that range is still held, so no OPEN can come in between.
#include <cstdio>

#include "files/tools/access/held_file.h"
#include "platform/os/files/file.h"

namespace {

namespace os = platform::os;
using filetools::OpenFailure;

enum DeleteMessage : int32_t {
  kNotLocked = 1138,
  kShared = 1140,
  kNameMissing = 1141,
  kNotFound = 1142,
  kFailed = 1143,
  kNoMemory = 1144,
};

int32_t failure_message(OpenFailure failure, char* detail) {
  switch (failure) {
    case OpenFailure::kNone: return 0;
    case OpenFailure::kFileNotFound: return kNotFound;
    case OpenFailure::kPathNotFound: return kNameMissing;
    case OpenFailure::kSharing: return kShared;
    default:
      if (detail != nullptr) std::snprintf(detail, 11, "0x%08X", filetools::last_system_error());
      return kFailed;
  }
}

}  // namespace

int32_t FU0FDEL(UtilityContext*, const char* name, char* detail) {
  if (name == nullptr || name[0] == '\0') return kNameMissing;
  filetools::HeldFile file;
  if (int32_t message = failure_message(file.open(name, os::Disposition::kOpenExisting), detail); message != 0) {
    return message;
  }
  if (!file.describe()) return kNoMemory;
  if (!file.lock()) return kNotLocked;
  if (os::file_delete(name)) return 0;
  return failure_message(filetools::last_open_failure(), detail);
}
