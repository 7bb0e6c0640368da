// The damaged indexed file as the recovery and the damage-mark reset hold
// it: opened for reading and writing (shared, as the file manager opens
// it), its header bytes and the file manager's exclusive range locked so
// that no program opens it while the run lasts.
#include <cerrno>
#include <cstring>

#include "files/tools/recovery/recovery_run.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/files/file_permissions.h"

namespace filetools::recovery {
namespace {

namespace os = platform::os;

constexpr uint64_t kExclusiveRangeLength = 4096;

// Only a conflict means another holder has the bytes, so it gets the caller's code; any other
// refusal is kLockFailed.
Code lock_code(os::LockResult result, Code conflict) {
  if (result == os::LockResult::kGranted) return kNoFailure;
  return result == os::LockResult::kConflict ? conflict : kLockFailed;
}

}  // namespace

// Closes only what release() has not: release() sets handle_ to kInvalidFile, so no handle is
// closed twice.
DamagedFile::~DamagedFile() {
  if (handle_ != os::kInvalidFile) os::file_close(handle_);
}

Code DamagedFile::check(Code status_failure) const {
  // Cleared so that an ENOENT left by an earlier call cannot turn another failure into
  // kDamagedMissing.
  errno = 0;
  std::optional<os::FileStatus> status = os::file_status(name_);
  if (!status) return errno == ENOENT || errno == ENOTDIR ? kDamagedMissing : status_failure;
  // `status_failure` also chooses the answer for a directory or other non-regular file:
  // kDamagedMissing when it is kNotUsable, kNotUsable otherwise.
  if (status->kind != os::FileKind::kRegular) return status_failure == kNotUsable ? kDamagedMissing : kNotUsable;
  if (!os::may_read_and_write(name_)) return kNotUsable;
  return kNoFailure;
}

// Each flag is set right after its lock is granted, so release() undoes just what was taken when a
// later step fails. The header is read under both locks.
Code DamagedFile::take(uint8_t (&header)[kHeaderBytes]) {
  handle_ = os::file_open(name_, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (handle_ == os::kInvalidFile) return kOpenDamaged;
  Code code = lock_code(os::lock_range(handle_, 0, kHeaderBytes, true), kHeaderLocked);
  if (code != kNoFailure) return code;
  header_locked_ = true;
  code = lock_code(os::lock_range(handle_, FU0LOCAD(), kExclusiveRangeLength, true), kInUse);
  if (code != kNoFailure) return code;
  range_locked_ = true;
  uint32_t done = 0;
  if (!os::file_read_positioned(handle_, 0, header, kHeaderBytes, &done)) return kHeaderUnreadable;
  // A file shorter than the header must stop here, before the signature test looks at bytes that
  // were not read.
  if (done < kHeaderBytes) return kBadHeader;
  if (header[1] != 1 || std::memcmp(header + 6, "VXKF", 4) != 0) return kNotIndexed;
  return kNoFailure;
}

Code DamagedFile::write_header(const uint8_t (&header)[kHeaderBytes]) {
  uint64_t position = 0;
  if (!os::file_seek(handle_, 0, os::SeekFrom::kStart, &position)) return kPositioning;
  uint32_t done = 0;
  if (!os::file_write(handle_, header, kHeaderBytes, &done) || done != kHeaderBytes) return kHeaderWrite;
  return kNoFailure;
}

// A failed unlock does not stop the rest, so closing is tried in any case; the report keeps the
// run's first failure. A second call finds no handle and returns.
void DamagedFile::release(RunReport& report) {
  if (handle_ == os::kInvalidFile) return;
  if (header_locked_ && os::unlock_range(handle_, 0, kHeaderBytes) != os::LockResult::kGranted) report.fail(kUnlock);
  if (range_locked_ && os::unlock_range(handle_, FU0LOCAD(), kExclusiveRangeLength) != os::LockResult::kGranted) {
    report.fail(kUnlock);
  }
  header_locked_ = range_locked_ = false;
  if (!os::file_close(handle_)) report.fail(kCloseDamaged);
  handle_ = os::kInvalidFile;
}

}  // namespace filetools::recovery
