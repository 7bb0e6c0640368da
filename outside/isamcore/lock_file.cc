#include "outside/isamcore/lock_file.h"

#include "platform/os/files/file_lock.h"

namespace isamcore {

using platform::os::LockResult;

LockFile::~LockFile() { close(); }

FileLockOutcome LockFile::open(const std::string& path, bool exclusive) {
  close();
  handle_ = platform::os::file_open(path, platform::os::kAccessReadWrite, platform::os::kShareReadWrite,
                                    platform::os::Disposition::kOpenAlways);
  if (handle_ == platform::os::kInvalidFile) return FileLockOutcome::kFailed;
  LockResult result = platform::os::lock_range(handle_, 0, 1, exclusive);
  if (result == LockResult::kGranted) return FileLockOutcome::kGranted;
  FileLockOutcome outcome = FileLockOutcome::kHeldExclusively;
  // Refused exclusive use: a shared lock tells whether the others only share it.
  if (exclusive && platform::os::lock_range(handle_, 0, 1, false) == LockResult::kGranted) {
    platform::os::unlock_range(handle_, 0, 1);
    outcome = FileLockOutcome::kHeldShared;
  }
  close();
  return result == LockResult::kConflict ? outcome : FileLockOutcome::kFailed;
}

void LockFile::close() {
  if (handle_ == platform::os::kInvalidFile) return;
  platform::os::file_close(handle_);  // drops every lock of the handle
  handle_ = platform::os::kInvalidFile;
  records_.clear();
}

bool LockFile::lock_record(int64_t id) {
  if (holds(id)) return true;
  if (platform::os::lock_range(handle_, 1 + static_cast<uint64_t>(id), 1, true) != LockResult::kGranted) return false;
  records_.insert(id);
  return true;
}

bool LockFile::locked_by_other(int64_t id) {
  if (handle_ == platform::os::kInvalidFile || holds(id)) return false;
  if (platform::os::lock_range(handle_, 1 + static_cast<uint64_t>(id), 1, false) != LockResult::kGranted) return true;
  platform::os::unlock_range(handle_, 1 + static_cast<uint64_t>(id), 1);
  return false;
}

void LockFile::unlock_record(int64_t id) {
  if (records_.erase(id) != 0) platform::os::unlock_range(handle_, 1 + static_cast<uint64_t>(id), 1);
}

void LockFile::unlock_all_records() {
  for (int64_t id : records_) platform::os::unlock_range(handle_, 1 + static_cast<uint64_t>(id), 1);
  records_.clear();
}

}  // namespace isamcore
