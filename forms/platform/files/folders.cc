// Making, checking and removing folders, and deleting local files, with
// Windows error numbers in the error word.
#include <sys/stat.h>
#include <unistd.h>

#include "forms/platform/api_locks.h"
#include "forms/platform/api_members.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/files/folder_removal.h"
#include "forms/platform/files/system_errors.h"

using printplatform::ApiLockGuard;
using printplatform::files::fail_with;
using printplatform::files::fail_with_errno;

namespace {
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;
}  // namespace

PRINTPLATFORM_API int32_t ExZqFilCreateDirectory(const char* path, uint32_t* error) {
  ApiLockGuard hold;
  if (path == nullptr || *path == '\0') {
    *error = fail_with(platform::os::kErrorPathNotFound);
    return -1;
  }
  if (mkdir(path, 0777) != 0) {
    *error = fail_with_errno();
    return -1;
  }
  return 0;
}

// Everything below the folder goes, symbolic links as entries of their own:
// a link to a folder elsewhere is removed, what it points to stays.
PRINTPLATFORM_API int32_t ExZqFilDeleteDirectory(const char* path, uint32_t* error) {
  ApiLockGuard hold;
  if (path == nullptr || *path == '\0') {
    *error = fail_with(platform::os::kErrorPathNotFound);
    return -1;
  }
  if (const int failure = printplatform::files::remove_folder(path); failure != 0) {
    *error = fail_with_errno(failure);
    return -1;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqFilCheckDir(const char* path, uint32_t* error) {
  const uint32_t attributes = ExApi_GetFileAttributes(path, error);
  return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0 ? 0 : -1;
}

PRINTPLATFORM_API int32_t ExZqFilDeleteFile(const char* path, uint32_t* error) {
  *error = 0;
  if (path == nullptr || unlink(path) != 0) {
    *error = path == nullptr ? fail_with(platform::os::kErrorFileNotFound) : fail_with_errno();
    return -1;
  }
  return 0;
}
