/*
 * Grants, converts and releases byte-range locks in two stages: first against the handle's own
 * recorded locks, then with the system. The first stage is needed because the system never reports
 * a conflict between locks of one open file description. The range functions fold the offset and
 * then work inside with_handle, so the table's mutex keeps records and system locks in step. The
 * whole-file pair uses flock and touches no records.
 */
#include "platform/os/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdint>

#include "platform/os/files/file_handles.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {
namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;

// The system's offsets are signed: positions at or above 2^63 (mirrored
// positions of the lock map wrap up there) are folded down by 2^63.
bool fold(uint64_t& offset, uint64_t length) {
  // The caller's offset changes too, so records hold folded values: 2^63 + 10 is stored and later
  // matched as 10.
  if (offset >= kSignBit) offset -= kSignBit;
  // Keeps offset + length within INT64_MAX, so the sums in overlaps() cannot wrap and the casts to
  // off_t stay non-negative.
  if (length > INT64_MAX - offset) {
    set_last_error(EINVAL);
    return false;
  }
  return true;
}

bool overlaps(const OwnLock& lock, uint64_t offset, uint64_t length) {
  // Ranges are half-open: offset 0 with length 10 does not overlap a range that starts at 10.
  return lock.length != 0 && length != 0 && lock.offset < offset + length && offset < lock.offset + lock.length;
}

// Sets the descriptor's lock over the range; false with errno on refusal.
bool system_lock(FileHandle handle, const HandleRecord& record, uint64_t offset, uint64_t length,
                 short type) {
  // To fcntl a length of 0 means up to the end of the file and beyond, so an empty range must not
  // reach it.
  if (length == 0) return true;
  struct flock lock = {};
  // The system refuses a write lock on a descriptor not open for writing, and a read lock on one
  // not open for reading, so the kind follows the descriptor. F_UNLCK passes unchanged.
  if (type == F_WRLCK && !record.writable) type = F_RDLCK;
  if (type == F_RDLCK && !record.readable) type = F_WRLCK;
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  return fcntl(handle, F_OFD_SETLK, &lock) == 0;
}

LockResult refusal() {
  // POSIX allows either error for a lock held elsewhere; callers see only EAGAIN.
  if (errno == EAGAIN || errno == EACCES) {
    errno = EAGAIN;
    return LockResult::kConflict;
  }
  return LockResult::kFailed;
}

LockResult conflict() {
  set_last_error(EAGAIN);
  return LockResult::kConflict;
}

}  // namespace

LockResult lock_range(FileHandle handle, uint64_t offset, uint64_t length, bool exclusive) {
  if (!fold(offset, length)) return LockResult::kFailed;
  LockResult result = LockResult::kFailed;
  bool known = with_handle(handle, [&](HandleRecord& record) {
    for (const OwnLock& own : record.locks) {
      if (overlaps(own, offset, length) && (exclusive || own.exclusive)) {
        result = conflict();
        return;
      }
    }
    if (!system_lock(handle, record, offset, length, exclusive ? F_WRLCK : F_RDLCK)) {
      result = refusal();
      return;
    }
    // Recorded only once the system has agreed. Empty ranges are recorded too, so that their
    // unlock finds a match.
    record.locks.push_back({offset, length, exclusive});
    result = LockResult::kGranted;
  });
  if (!known) set_last_error(EBADF);
  return result;
}

LockResult unlock_range(FileHandle handle, uint64_t offset, uint64_t length) {
  if (!fold(offset, length)) return LockResult::kFailed;
  LockResult result = LockResult::kNotLocked;
  bool known = with_handle(handle, [&](HandleRecord& record) {
    for (auto it = record.locks.begin(); it != record.locks.end(); ++it) {
      if (it->offset != offset || it->length != length) continue;
      // Removed before the loop below, so that the loop sees only the locks that remain. Of
      // several identical shared locks, one goes per call.
      record.locks.erase(it);
      if (!system_lock(handle, record, offset, length, F_UNLCK)) {
        result = LockResult::kFailed;
        return;
      }
      // Shared locks of this handle that overlapped the range keep their bytes.
      for (const OwnLock& other : record.locks) {
        // The unlock freed the bytes for the whole handle. With shared locks on 0-9 and 5-14,
        // releasing the first also frees 5-9, so the second is set again.
        if (overlaps(other, offset, length)) {
          system_lock(handle, record, other.offset, other.length, other.exclusive ? F_WRLCK : F_RDLCK);
        }
      }
      result = LockResult::kGranted;
      return;
    }
    set_last_error(ENOLCK);
  });
  if (!known) {
    set_last_error(EBADF);
    return LockResult::kFailed;
  }
  return result;
}

LockResult relock_range(FileHandle handle, uint64_t offset, uint64_t length, bool exclusive) {
  if (!fold(offset, length)) return LockResult::kFailed;
  LockResult result = LockResult::kNotLocked;
  bool known = with_handle(handle, [&](HandleRecord& record) {
    OwnLock* target = nullptr;
    for (OwnLock& own : record.locks) {
      if (own.offset == offset && own.length == length) {
        target = &own;
        break;
      }
    }
    if (target == nullptr) {
      set_last_error(ENOLCK);
      return;
    }
    for (const OwnLock& own : record.locks) {
      // The target is skipped, as it would otherwise conflict with itself. Another shared lock of
      // this handle over the range still blocks a change to exclusive.
      if (&own != target && overlaps(own, offset, length) && (exclusive || own.exclusive)) {
        result = conflict();
        return;
      }
    }
    // The system changes the kind of a held range in one step; when the new
    // kind is refused the old lock stays.
    if (!system_lock(handle, record, offset, length, exclusive ? F_WRLCK : F_RDLCK)) {
      result = refusal();
      return;
    }
    target->exclusive = exclusive;
    result = LockResult::kGranted;
  });
  if (!known) {
    set_last_error(EBADF);
    return LockResult::kFailed;
  }
  return result;
}

void forget_locks(FileHandle handle) {
  // Clears only the records; the system locks end when the descriptor's open file description is
  // closed.
  with_handle(handle, [](HandleRecord& record) { record.locks.clear(); });
}

bool lock_whole_file(FileHandle handle) {
  while (flock(handle, LOCK_EX) != 0) {
    if (errno != EINTR) {
      set_last_error(static_cast<uint32_t>(errno));
      return false;
    }
  }
  return true;
}

void unlock_whole_file(FileHandle handle) { flock(handle, LOCK_UN); }

}  // namespace platform::os
