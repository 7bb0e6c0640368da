// Locks of one open ISAM or Btrieve file, held as byte-range locks on a lock
// file beside its database, so that every process sees them and the system
// drops them when their holder ends, however it ends. Byte 0 is the file's
// open lock (shared for a shared open, exclusive for exclusive use); byte
// 1 + n is the lock of the record with identity n. Nothing waits: a lock
// that another open holds is refused at once.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/os/files/file.h"

namespace isamcore {

enum class FileLockOutcome {
  kGranted,
  kHeldExclusively,  // another open has the file for exclusive use
  kHeldShared,       // others have it open; exclusive use is refused
  kFailed,           // the lock file cannot be opened
};

class LockFile {
 public:
  LockFile() = default;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile();

  // Opens the lock file at `path` and takes the file's open lock.
  FileLockOutcome open(const std::string& path, bool exclusive);
  void close();

  // Takes the lock of record `id` (true), or says another open holds it.
  bool lock_record(int64_t id);
  // True when another open holds record `id`'s lock.
  bool locked_by_other(int64_t id);
  void unlock_record(int64_t id);
  void unlock_all_records();
  bool holds(int64_t id) const { return records_.count(id) != 0; }
  const std::set<int64_t>& records() const { return records_; }

 private:
  platform::os::FileHandle handle_ = platform::os::kInvalidFile;
  std::set<int64_t> records_;
};

}  // namespace isamcore
