#include "files/manager/os/byte_range_locks.h"

#include <algorithm>

#include "files/manager/library/termination.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/time/tick_clock.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper {
namespace {

constexpr uint32_t kRetryInterval = 2000;
constexpr uint32_t kFirstRetryInterval = 1;
constexpr uint32_t kLockViolation = platform::os::kErrorLockViolation;

// Open-mode lock classes: the high four bits name the class, the low four
// are the test mask (bit 0: test the writers' area, bit 2: the read-only
// sharers' area).
constexpr uint8_t kClassNone = 0x00;
constexpr uint8_t kClassExclusive = 0x8F;
constexpr uint8_t kClassReadOnlySharer = 0x49;
constexpr uint8_t kClassWriter = 0x1C;
constexpr uint8_t kClassReader = 0x28;
constexpr uint8_t kTestWriters = 0x01;
constexpr uint8_t kTestReadOnlySharers = 0x04;

uint32_t slot_start = 0;

uint32_t low(uint64_t value) { return static_cast<uint32_t>(value); }
uint32_t high(uint64_t value) { return static_cast<uint32_t>(value >> 32); }

FmResultCode seek_for_lock(OsFile& file, uint64_t offset) {
  if (file.cached_position == offset) return kFmOk;
  int32_t high_word = static_cast<int32_t>(high(offset));
  set_current_os_file(&file);
  uint32_t low_word =
      file.calls.set_file_pointer(file.handle, static_cast<int32_t>(low(offset)), &high_word, kFileBegin);
  if (low_word == kInvalidSetFilePointer && os_last_error() != 0) return system_error_code(os_last_error());
  file.cached_position = offset;
  return kFmOk;
}

bool shared_kind(const OsFile& file) {
  return (file.state & kOsSharedLocks) != 0 && (file.mode & kSharingMask) == kShareAll;
}

// One system lock call; false with the error in os_last_error().
bool system_lock(OsFile& file, uint64_t offset, uint64_t length, uint32_t flags) {
  set_current_os_file(&file);
  if (os_class() != 2) return file.calls.lock_file(file.handle, low(offset), high(offset), low(length), high(length));
  OsOverlapped where{low(offset), high(offset)};
  uint32_t lock_flags = ((flags & kLockWait) ? 0 : kLockFailImmediately) | (shared_kind(file) ? 0 : kLockExclusive);
  return file.calls.lock_file_ex(file.handle, lock_flags, 0, low(length), high(length), &where);
}

bool system_unlock(OsFile& file, uint64_t offset, uint64_t length) {
  set_current_os_file(&file);
  if (os_class() != 2) return file.calls.unlock_file(file.handle, low(offset), high(offset), low(length), high(length));
  OsOverlapped where{low(offset), high(offset)};
  return file.calls.unlock_file_ex(file.handle, 0, low(length), high(length), &where);
}

// A refused lock may be one this handle holds itself. The original lets go
// of the range and locks it again, which lets another process in between;
// here the handle's own range is taken again in place.
bool take_own_range_again(OsFile& file, uint64_t offset, uint64_t length) {
  return platform::os::relock_range(static_cast<platform::os::FileHandle>(file.handle), offset, length,
                                    !shared_kind(file)) == platform::os::LockResult::kGranted;
}

uint8_t class_of_mode(uint8_t mode) {
  uint8_t sharing = mode & kSharingMask;
  if (sharing == kShareExclusive || sharing == 0x30) return kClassExclusive;
  if (sharing == kShareReadOnly) return kClassReadOnlySharer;
  return (mode & kAccessMask) == kAccessInput ? kClassReader : kClassWriter;
}

uint8_t class_of_position(uint64_t position) {
  if (position == 0) return kClassNone;
  if (position == kExclusiveArea) return kClassExclusive;
  if (position >= kReadersArea && position < kReadersArea + kSlotArea) return kClassReader;
  if (position >= kWritersArea) return kClassWriter;
  return kClassReadOnlySharer;
}

// The class is named by the high four bits; the low four may have been
// narrowed to the tests a change of class still needs.
bool same_class(uint8_t a, uint8_t b) { return (a & 0xF0) == (b & 0xF0); }

uint64_t area_of(uint8_t lock_class) {
  if (same_class(lock_class, kClassWriter)) return kWritersArea;
  if (same_class(lock_class, kClassReader)) return kReadersArea;
  return kReadOnlySharersArea;
}

uint32_t held_length(uint64_t position) { return position == kExclusiveArea ? kExclusiveLength : 1; }

// Whether the range is free: a lock taken and let go at once.
FmResultCode test_free(OsFile& file, uint64_t offset, uint32_t length, bool& free) {
  uint16_t granted = 0;
  FmResultCode code = os_lock_range(file, offset, length, kLockTestOnly, granted);
  free = granted != 0;
  return code;
}

FmResultCode test_and_take(OsFile& file, uint8_t lock_class) {
  if (same_class(lock_class, kClassExclusive)) {
    uint16_t granted = 0;
    if (FmResultCode code = os_lock_range(file, kExclusiveArea, kExclusiveLength, 0, granted); code != kFmOk) {
      return code;
    }
    if (!granted) return kFmLockConflict;
    file.open_mode_lock = kExclusiveArea;
    return kFmOk;
  }
  bool free = true;
  if ((lock_class & kTestWriters) != 0) {
    if (FmResultCode code = test_free(file, kWritersArea, kSlotArea, free); code != kFmOk) return code;
    if (!free) return kFmLockConflict;
  }
  if ((lock_class & kTestReadOnlySharers) != 0) {
    if (FmResultCode code = test_free(file, kReadOnlySharersArea, kSlotArea, free); code != kFmOk) return code;
    if (!free) return kFmLockConflict;
  }
  uint64_t area = area_of(lock_class);
  uint32_t index = slot_start >= kSlotArea ? 0 : slot_start;
  bool refused_before = false;
  for (uint32_t tries = 0; tries < kSlotArea; ++tries, index = (index + 1) % kSlotArea) {
    uint16_t granted = 0;
    if (FmResultCode code = os_lock_range(file, area + index, 1, 0, granted); code != kFmOk) return code;
    if (granted) {
      file.open_mode_lock = area + index;
      slot_start = index;
      return kFmOk;
    }
    if (!refused_before) {
      // A refusal may mean an exclusive holder: then no byte will do.
      refused_before = true;
      if (FmResultCode code = test_free(file, kExclusiveArea, kSlotArea, free); code != kFmOk) return code;
      if (!free) return kFmLockConflict;
    }
  }
  return kFmNoFreeSlot;
}

// Runs `body` while holding the gate; the body's failure wins over the
// gate's release.
template <typename Body>
FmResultCode under_gate(OsFile& file, Body&& body) {
  uint16_t granted = 0;
  if (FmResultCode code = os_lock_range(file, kGateLock, 1, kLockWait, granted); code != kFmOk) return code;
  if (!granted) return kFmLockConflict;
  FmResultCode result = body();
  FmResultCode released = os_unlock_range(file, kGateLock, 1);
  return result != kFmOk ? result : released;
}

}  // namespace

uint32_t& open_mode_slot_start() { return slot_start; }

FmResultCode os_lock_range(OsFile& file, uint64_t offset, uint32_t length, uint32_t flags,
                           uint16_t& granted) {
  granted = 0;
  if (FmResultCode code = seek_for_lock(file, offset); code != kFmOk) return code;
  if (system_lock(file, offset, length, flags)) {
    if ((flags & kLockTestOnly) != 0 && !system_unlock(file, offset, length)) {
      return system_error_code(os_last_error());
    }
    granted = 1;
    return kFmOk;
  }
  if ((flags & kLockWait) == 0) {
    if (os_last_error() != kLockViolation) return system_error_code(os_last_error());
    if (take_own_range_again(file, offset, length)) {
      if ((flags & kLockTestOnly) != 0 && !system_unlock(file, offset, length)) {
        return system_error_code(os_last_error());
      }
      granted = 1;
    }
    return kFmOk;
  }
  // Waiting: the system never blocks, so poll, ending as soon as the
  // termination flag asks for it. Locks between processes are mostly held
  // for a moment (a header lock for one change), so the poll starts at 1 ms
  // and doubles up to every two seconds.
  for (uint32_t interval = kFirstRetryInterval;; interval = std::min(2 * interval, kRetryInterval)) {
    if (os_last_error() != kLockViolation) return system_error_code(os_last_error());
    if (take_own_range_again(file, offset, length)) {
      granted = 1;
      return kFmOk;
    }
    if (wait_with_termination(interval) == WaitOutcome::kTerminated) {
      if ((flags & kLockIgnoreTermination) == 0) return kFmTerminated;
      platform::os::sleep_ms(10);  // asked to go on: retry without spinning hot
    }
    if (system_lock(file, offset, length, flags)) {
      granted = 1;
      return kFmOk;
    }
  }
}

FmResultCode os_unlock_range(OsFile& file, uint64_t offset, uint32_t length) {
  if (FmResultCode code = seek_for_lock(file, offset); code != kFmOk) return code;
  if (!system_unlock(file, offset, length)) return system_error_code(os_last_error());
  return kFmOk;
}

FmResultCode os_lock_record(OsFile& file, uint32_t length, uint64_t offset, uint32_t flags,
                            uint16_t& granted) {
  granted = 0;
  if (offset + length - 1 >= file.lockable_limit) return kFmBeyondDisk;
  return os_lock_range(file, record_lock_position(offset, length), length, flags, granted);
}

FmResultCode os_unlock_record(OsFile& file, uint32_t length, uint64_t offset) {
  if (offset + length - 1 >= file.lockable_limit) return kFmBeyondDisk;
  return os_unlock_range(file, record_lock_position(offset, length), length);
}

FmResultCode os_lock_file(uint32_t flags, OsFile& file) {
  bool whole = (flags & kLockWholeFileArea) != 0;
  uint64_t position = whole ? kFileLockArea : kFileLockArea + (slot_start % kSlotArea);
  uint16_t granted = 0;
  FmResultCode code = os_lock_range(file, position, whole ? kSlotArea : 1, flags & ~kLockWholeFileArea, granted);
  if (code != kFmOk) return code;
  if (!granted) return kFmLockConflict;
  if ((flags & kLockTestOnly) == 0) file.file_lock = position;
  return kFmOk;
}

FmResultCode take_open_mode_lock(OsFile& file, uint8_t access, uint8_t sharing) {
  if (!is_disk(file)) return kFmOk;
  if (sharing == 0) return release_open_mode_lock(file);
  uint8_t mode = static_cast<uint8_t>((access & kAccessMask) | (sharing & kSharingMask));
  return under_gate(file, [&] { return test_and_take(file, class_of_mode(mode)); });
}

FmResultCode change_open_mode_lock(OsFile& file, uint8_t new_mode) {
  if (!is_disk(file)) return kFmOk;
  if (file.open_mode_lock != 0 && new_mode == file.mode) return kFmOk;
  uint8_t old_class = class_of_position(file.open_mode_lock);
  uint8_t new_class = class_of_mode(new_mode);
  if (same_class(old_class, new_class)) {
    file.mode = new_mode;
    return kFmOk;
  }
  FmResultCode code = under_gate(file, [&] {
    uint64_t old_position = file.open_mode_lock;
    if (old_position != 0) {
      if (FmResultCode rc = os_unlock_range(file, old_position, held_length(old_position)); rc != kFmOk) {
        return rc;
      }
      file.open_mode_lock = 0;
    }
    uint8_t tests = static_cast<uint8_t>(new_class & ~(old_class & 0x0F));
    FmResultCode rc = test_and_take(file, tests);
    if (rc != kFmOk && old_position != 0) {
      // Take the old lock back; when even that fails the file is held with no
      // open-mode lock rather than a wrong one.
      uint16_t granted = 0;
      os_lock_range(file, old_position, held_length(old_position), 0, granted);
      file.open_mode_lock = granted ? old_position : 0;
    }
    return rc;
  });
  if (code == kFmOk) file.mode = new_mode;
  return code;
}

FmResultCode release_open_mode_lock(OsFile& file) {
  if (file.open_mode_lock == 0) return kFmOk;
  FmResultCode code = os_unlock_range(file, file.open_mode_lock, held_length(file.open_mode_lock));
  file.open_mode_lock = 0;
  return code;
}

}  // namespace filekeeper
