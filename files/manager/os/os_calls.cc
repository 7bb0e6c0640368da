/*
 * Implements the system-bound call table by turning the calls' 32-bit arguments into platform file
 * and lock operations, and platform failures into Windows error numbers. A call reports failure by
 * its return value and leaves the number in a per-thread variable, to be read with os_last_error
 * before another call replaces it. The positioned read and write sit beside the table and stand in
 * for a seek plus a transfer, so a caller first asks whether the table still holds the functions
 * defined here.
 */
#include "files/manager/os/os_calls.h"

#include <cerrno>
#include <string>

#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper {
namespace {

namespace os = platform::os;

thread_local uint32_t last_error_number = 0;

// Returns 0 so that a wrapper can store the error and report failure in one expression. Successful
// transfers, locks, closes and flushes leave the stored number alone, so after them it may still
// be that of an older failure.
int32_t fail_from_errno() {
  set_os_last_error(os::windows_error_from_errno(static_cast<int>(os::last_error())));
  return 0;
}

uint64_t join(uint32_t low, uint32_t high) { return uint64_t{high} << 32 | low; }

// The security, attribute and template arguments have no effect. Access without either generic
// bit, such as 0, asks for neither reading nor writing, and a disposition other than the two
// create values opens an existing file.
OsHandle create_file(const char* name, uint32_t access, uint32_t share, void*, uint32_t disposition,
                     uint32_t, OsHandle) {
  uint32_t platform_access = ((access & kGenericRead) ? uint32_t{os::kAccessRead} : 0u) |
                             ((access & kGenericWrite) ? uint32_t{os::kAccessWrite} : 0u);
  os::Disposition how = disposition == kCreateNew      ? os::Disposition::kCreateNew
                        : disposition == kCreateAlways ? os::Disposition::kCreateAlways
                                                       : os::Disposition::kOpenExisting;
  os::FileHandle handle = os::file_open(name, platform_access, share & 3, how);
  if (handle == os::kInvalidFile) {
    fail_from_errno();
    return kInvalidOsHandle;
  }
  set_os_last_error(0);
  return static_cast<OsHandle>(handle);
}

int32_t close_handle(OsHandle handle) {
  return os::file_close(static_cast<os::FileHandle>(handle)) ? 1 : fail_from_errno();
}

int32_t read_file(OsHandle handle, void* buffer, uint32_t count, uint32_t* done, void*) {
  return os::file_read(static_cast<os::FileHandle>(handle), buffer, count, done) ? 1 : fail_from_errno();
}

int32_t write_file(OsHandle handle, const void* buffer, uint32_t count, uint32_t* done, void*) {
  return os::file_write(static_cast<os::FileHandle>(handle), buffer, count, done) ? 1 : fail_from_errno();
}

// A conflict gets its own error number, so a caller can tell a range held elsewhere, worth trying
// again, from a real failure.
int32_t lock(OsHandle handle, uint64_t offset, uint64_t length, bool exclusive) {
  switch (os::lock_range(static_cast<os::FileHandle>(handle), offset, length, exclusive)) {
    case os::LockResult::kGranted: return 1;
    case os::LockResult::kConflict: set_os_last_error(os::kErrorLockViolation); return 0;
    case os::LockResult::kNotLocked: set_os_last_error(os::kErrorNotLocked); return 0;
    case os::LockResult::kFailed: return fail_from_errno();
  }
  return 0;
}

int32_t unlock(OsHandle handle, uint64_t offset, uint64_t length) {
  switch (os::unlock_range(static_cast<os::FileHandle>(handle), offset, length)) {
    case os::LockResult::kGranted: return 1;
    case os::LockResult::kNotLocked: set_os_last_error(os::kErrorNotLocked); return 0;
    case os::LockResult::kConflict: set_os_last_error(os::kErrorLockViolation); return 0;
    case os::LockResult::kFailed: return fail_from_errno();
  }
  return 0;
}

int32_t lock_file(OsHandle handle, uint32_t offset_low, uint32_t offset_high, uint32_t length_low,
                  uint32_t length_high) {
  return lock(handle, join(offset_low, offset_high), join(length_low, length_high), true);
}

int32_t unlock_file(OsHandle handle, uint32_t offset_low, uint32_t offset_high, uint32_t length_low,
                    uint32_t length_high) {
  return unlock(handle, join(offset_low, offset_high), join(length_low, length_high));
}

// With distance_high the two words form one signed 64-bit distance: low 0xFFFFFFF0 and high -1
// give -16. Without it the low word alone is sign-extended, and the high half of the new position
// is not reported.
uint32_t set_file_pointer(OsHandle handle, int32_t distance_low, int32_t* distance_high, uint32_t method) {
  int64_t distance = distance_high != nullptr
                         ? static_cast<int64_t>(join(static_cast<uint32_t>(distance_low),
                                                     static_cast<uint32_t>(*distance_high)))
                         : distance_low;
  os::SeekFrom from = method == kFileBegin ? os::SeekFrom::kStart
                      : method == kFileCurrent ? os::SeekFrom::kCurrent
                                               : os::SeekFrom::kEnd;
  uint64_t position = 0;
  if (!os::file_seek(static_cast<os::FileHandle>(handle), distance, from, &position)) {
    fail_from_errno();
    return kInvalidSetFilePointer;
  }
  // Position 0x1FFFFFFFF returns 0xFFFFFFFF with 1 in the high word; only the cleared error tells
  // it from a failure.
  if (distance_high != nullptr) *distance_high = static_cast<int32_t>(position >> 32);
  // A low word of all ones is a valid position only when the error says so.
  set_os_last_error(0);
  return static_cast<uint32_t>(position);
}

// Only the exclusive bit of flags is looked at; without it the lock is shared.
int32_t lock_file_ex(OsHandle handle, uint32_t flags, uint32_t, uint32_t length_low, uint32_t length_high,
                     OsOverlapped* overlapped) {
  return lock(handle, join(overlapped->offset_low, overlapped->offset_high), join(length_low, length_high),
              (flags & kLockExclusive) != 0);
}

int32_t unlock_file_ex(OsHandle handle, uint32_t, uint32_t length_low, uint32_t length_high,
                       OsOverlapped* overlapped) {
  return unlock(handle, join(overlapped->offset_low, overlapped->offset_high), join(length_low, length_high));
}

int32_t flush_file_buffers(OsHandle handle) {
  return os::file_flush(static_cast<os::FileHandle>(handle)) ? 1 : fail_from_errno();
}

// Entries match the fields of OsCallTable by position. lock_file and unlock_file have the same
// signature, so swapping them would still compile.
constexpr OsCallTable kSystemCalls = {create_file,  close_handle,     read_file,    write_file,
                                      lock_file,    unlock_file,      set_file_pointer,
                                      lock_file_ex, unlock_file_ex,   flush_file_buffers};

}  // namespace

const OsCallTable& system_calls() { return kSystemCalls; }

int32_t read_file_at(OsHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t* done) {
  return os::file_read_positioned(static_cast<os::FileHandle>(handle), offset, buffer, count, done) ? 1
                                                                                                    : fail_from_errno();
}

// Both functions must match, because a positioned read replaces the seek as well as the read.
bool reads_bound_to_system(const OsCallTable& calls) {
  return calls.read_file == kSystemCalls.read_file && calls.set_file_pointer == kSystemCalls.set_file_pointer;
}

int32_t write_file_at(OsHandle handle, uint64_t offset, const void* buffer, uint32_t count, uint32_t* done) {
  return os::file_write_positioned(static_cast<os::FileHandle>(handle), offset, buffer, count, done)
             ? 1
             : fail_from_errno();
}

bool writes_bound_to_system(const OsCallTable& calls) {
  return calls.write_file == kSystemCalls.write_file && calls.set_file_pointer == kSystemCalls.set_file_pointer;
}

uint32_t os_last_error() { return last_error_number; }
void set_os_last_error(uint32_t error) { last_error_number = error; }

}  // namespace filekeeper
