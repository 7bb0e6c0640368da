// FU0FLLOC: the file manager's exclusive range on a file the utility holds
// open itself. While the utility holds it, every OPEN of the file through a
// file manager, in this process or another, is refused.
#include "files/tools/filetools.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace {

namespace os = platform::os;

constexpr uint64_t kExclusiveRangeLength = 4096;

uint32_t system_error() { return os::windows_error_from_errno(static_cast<int>(os::last_error())); }

int32_t fail(UtilityFileBlock* file, uint32_t error, bool with_system_error) {
  file->errorNumber = error;
  if (with_system_error) file->systemError = system_error();
  return -1;
}

}  // namespace

int32_t FU0FLLOC(UtilityContext*, UtilityFileBlock* file, char request) {
  if (file->openState == kStateClosed || file->openState == kStateOpen) {
    return fail(file, kErrorNotSystemHandle, false);
  }
  auto handle = static_cast<os::FileHandle>(file->osHandle);
  uint64_t offset = FU0LOCAD();
  if (request == 'L') {
    if (file->openState != kStateLocked) {
      switch (os::lock_range(handle, offset, kExclusiveRangeLength, true)) {
        case os::LockResult::kGranted: break;
        case os::LockResult::kConflict: return fail(file, kErrorLockViolation, false);
        default: return fail(file, kErrorLockFailed, true);
      }
      file->openState = kStateLocked;
    }
  } else if (request == 'U') {
    if (os::unlock_range(handle, offset, kExclusiveRangeLength) != os::LockResult::kGranted) {
      return fail(file, kErrorUnlockFailed, true);
    }
    file->openState = kStateSystemHandle;
  } else {
    return -1;
  }
  file->errorNumber = 0;
  return 0;
}
