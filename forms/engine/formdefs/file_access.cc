// The file entries of the form definition library: local files through the
// platform layer, with the form libraries' result conventions. A name with
// "\" separators is opened with "/" ones.
#include <cerrno>
#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace formdefs {
namespace {

void store_error(int32_t* system_error) {
  if (system_error != nullptr) {
    *system_error = static_cast<int32_t>(platform::os::windows_error_from_errno(static_cast<int>(platform::os::last_error())));
  }
}

// The open failure code of a system error.
int32_t open_failure_code(int32_t system_error) {
  switch (system_error) {
    case 2: return -209;
    case 3: case 123: return -212;
    case 4: return -223;
    case 5: case 65: return -218;
    case 15: return -217;
    case 17: return -210;
    case 19: return -219;
    case 20: return -207;
    case 26: return -211;
    case 27: return -203;
    case 32: case 83: return -202;
    case 101: case 102: return -201;
    case 103: return -213;
    case 104: return -215;
    case 105: return -224;
    default: return -222;
  }
}

}  // namespace
}  // namespace formdefs

FORMDEFS_API int32_t fcsopenfile(const char* name, int32_t mode, int32_t* handle, int32_t* system_error,
                                 void* /*access_context*/) {
  using namespace platform::os;
  int32_t error = 0;
  if (name == nullptr || handle == nullptr) {
    error = static_cast<int32_t>(kErrorInvalidName);
  } else {
    uint32_t access = kAccessRead, share = kShareRead;
    Disposition disposition = Disposition::kOpenExisting;
    if (mode == kFcsOpenReadWrite || mode == kFcsOpenCreate) access = kAccessReadWrite, share = kShareNone;
    if (mode == kFcsOpenCreate) disposition = Disposition::kCreateAlways;
    FileHandle opened = file_open(native_path(name), access, share, disposition);
    if (opened != kInvalidFile) {
      *handle = opened;
      return 0;
    }
    error = static_cast<int32_t>(windows_error_from_errno(static_cast<int>(last_error())));
  }
  if (system_error != nullptr) *system_error = error;
  return formdefs::open_failure_code(error);
}

FORMDEFS_API int32_t fcsread(int32_t handle, void* buffer, uint32_t count, int32_t* system_error) {
  uint32_t done = 0;
  if (!platform::os::file_read(handle, buffer, count, &done)) {
    formdefs::store_error(system_error);
    return -1;
  }
  return static_cast<int32_t>(done);
}

FORMDEFS_API int32_t fcslseek(int32_t handle, int32_t distance, int32_t method, int32_t* system_error) {
  using platform::os::SeekFrom;
  SeekFrom from = method == 1 ? SeekFrom::kCurrent : method == 2 ? SeekFrom::kEnd : SeekFrom::kStart;
  uint64_t position = 0;
  // A position the 32-bit result cannot hold is a failure, not a wrapped value.
  if (!platform::os::file_seek(handle, distance, from, &position) || position > INT32_MAX) {
    if (position > INT32_MAX) platform::os::set_last_error(EFBIG);
    formdefs::store_error(system_error);
    return -1;
  }
  return static_cast<int32_t>(position);
}

FORMDEFS_API int32_t fcsclose(int32_t handle, int32_t* system_error) {
  if (!platform::os::file_close(handle)) {
    formdefs::store_error(system_error);
    return -1;
  }
  return 0;
}
