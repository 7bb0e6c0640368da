#include "files/tools/access/held_file.h"

#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace filetools {

namespace os = platform::os;

uint32_t last_system_error() { return os::windows_error_from_errno(static_cast<int>(os::last_error())); }

OpenFailure last_open_failure() {
  switch (last_system_error()) {
    case os::kErrorFileNotFound: return OpenFailure::kFileNotFound;
    case os::kErrorPathNotFound: return OpenFailure::kPathNotFound;
    case os::kErrorFileExists: return OpenFailure::kExists;
    case os::kErrorSharingViolation: return OpenFailure::kSharing;
    default: return OpenFailure::kOther;
  }
}

HeldFile::~HeldFile() {
  if (block_ != nullptr) {
    if (block_->openState == kStateLocked) FU0FLLOC(nullptr, block_, 'U');
    void* memory = block_;
    FU0MEMO(nullptr, 3, 0, &memory);
  }
  if (handle_ != os::kInvalidFile) os::file_close(handle_);
}

OpenFailure HeldFile::open(const std::string& name, os::Disposition disposition) {
  handle_ = os::file_open(name, os::kAccessReadWrite, os::kShareReadWrite, disposition);
  return handle_ == os::kInvalidFile ? last_open_failure() : OpenFailure::kNone;
}

bool HeldFile::describe() {
  void* memory = nullptr;
  if (FU0MEMO(nullptr, 2, sizeof(UtilityFileBlock), &memory) != 0) return false;
  block_ = static_cast<UtilityFileBlock*>(memory);
  block_->osHandle = handle_;
  block_->openState = kStateSystemHandle;
  return true;
}

bool HeldFile::lock() { return FU0FLLOC(nullptr, block_, 'L') == 0; }

}  // namespace filetools
