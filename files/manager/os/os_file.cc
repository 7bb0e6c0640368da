/*
 * Opens, reads, writes, commits and closes files through the call table held in the OsFile.
 * prepare_os_file installs the table, an open stores the handle and lets classify settle the
 * device type and flags, and later transfers rely on both. cached_position mirrors the system's
 * file pointer: paths that move the pointer update it, and positioned calls leave both alone. An
 * open's outcome lies in the returned code and in the kOsOpen bit, since os_open_by_name also
 * returns kFmOk for a file that is not there.
 */
#include "files/manager/os/os_file.h"

#include "files/manager/os/devices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/os/file_views.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/processes/process.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file.h"

namespace filekeeper {

// Error 28 and a full disk give the same code that os_write_at returns when the system takes only
// part of the bytes.
FmResultCode write_failure(uint32_t error) {
  if (error == platform::os::kErrorSectorNotFound) return kFmBeyondDisk;
  if (error == 28 || error == platform::os::kErrorDiskFull) return kFmShortWrite;
  return system_error_code(error);
}

namespace {

namespace os = platform::os;

// One instance serves the whole process. The table's calls receive a handle and no OsFile, so
// current is set before them to let code underneath find the file through current_os_file.
struct OsLayer {
  uint32_t initializations = 0;
  uint32_t os_class = 2;
  uint32_t temporary_counter = 0;
  OsFile* current = nullptr;
  uint8_t request_function = 0;
};
OsLayer layer;

// Values above kAccessInputOutput do not reach the default case from os_open_existing, which
// refuses them first.
uint32_t desired_access(uint8_t access) {
  switch (access) {
    case kAccessInput: return kGenericRead;
    case kAccessOutput: return kGenericWrite;
    default: return kGenericRead | kGenericWrite;
  }
}

OsHandle call_create(OsFile& file, const char* name, uint32_t access, uint32_t share, uint32_t disposition) {
  set_current_os_file(&file);
  return file.calls.create_file(name, access, share, nullptr, disposition, kNormalAttributes, 0);
}

void set_opened(OsFile& file, OsHandle handle) {
  file.handle = handle;
  file.state |= kOsOpen;
}

// Device type and commit mode from what the opened handle refers to.
FmResultCode classify(OsFile& file) {
  auto status = os::file_status(static_cast<os::FileHandle>(file.handle));
  if (!status) return system_error_code(os::windows_error_from_errno(errno));
  switch (status->kind) {
    case os::FileKind::kCharacterDevice:
      file.device_type = status->raw_device == 0 ? kDeviceNullCharacter : kDeviceCharacter;
      break;
    case os::FileKind::kTerminal:
      file.device_type = status->raw_device == 0 ? kDeviceNullCharacter : kDeviceTerminal;
      break;
    case os::FileKind::kRegular:
    case os::FileKind::kDirectory:
      // Local and network files are not told apart: both are disk files.
      file.device_type = kDeviceFixedDisk;
      break;
    default:
      file.device_type = kDeviceTerminal;
  }
  file.identity = os::FileIdentity{status->device, status->inode};
  file.has_identity = true;
  // Flags start afresh with each handle, so marks left from an earlier open do not survive. Commit
  // mode depends on file.mode, which must therefore hold its final access before the open.
  file.flags = 0;
  if ((file.mode & kAccessMask) != kAccessInput && is_disk(file)) file.flags = kOsCommitMode;
  return kFmOk;
}

bool name_exists(const char* name) { return os::file_status(std::string(name)).has_value(); }

// Skips the system call when the pointer is already there. Offset 0x100000200 goes out as high 1
// and low 0x200, and the position is rebuilt from the two words the call gives back. A low word of
// all ones counts as failure only with an error set.
FmResultCode seek_to(OsFile& file, uint64_t offset) {
  if (file.cached_position == offset) return kFmOk;
  int32_t high = static_cast<int32_t>(offset >> 32);
  set_current_os_file(&file);
  uint32_t low = file.calls.set_file_pointer(file.handle, static_cast<int32_t>(offset), &high, kFileBegin);
  if (low == kInvalidSetFilePointer && os_last_error() != 0) return system_error_code(os_last_error());
  file.cached_position = uint64_t{static_cast<uint32_t>(high)} << 32 | low;
  return kFmOk;
}

FmResultCode flush(OsFile& file) {
  set_current_os_file(&file);
  if (!file.calls.flush_file_buffers(file.handle)) return system_error_code(os_last_error());
  // Cleared only after success, so a failed flush leaves the file marked as still needing one.
  file.flags &= ~kOsUnflushed;
  return kFmOk;
}

bool in_open_or_close() {
  return layer.request_function == kFnOpen || layer.request_function == kFnClose;
}

}  // namespace

bool is_disk(const OsFile& file) {
  return file.device_type == kDeviceFixedDisk || file.device_type == kDeviceRemovable ||
         file.device_type == kDeviceRemote;
}

// count goes in as the room for the name and comes back as the length stored. The handle is made
// invalid here; nothing is opened yet.
void prepare_os_file(OsFile& file, const char* name, uint8_t mode) {
  uint32_t count = kMaxName;
  copy_name(name, count, file.working_name.data());
  file.working_name_length = count;
  file.mode = mode;
  file.calls = system_calls();
  file.handle = kInvalidOsHandle;
}

OsFile* current_os_file() { return layer.current; }
void set_current_os_file(OsFile* file) { layer.current = file; }
uint32_t os_class() { return layer.os_class; }
uint8_t current_request_function() { return layer.request_function; }
void set_current_request_function(uint8_t function) { layer.request_function = function; }

// Calls are counted and only the first does the work. If the current directory cannot be found the
// count is taken back, so the next call tries the whole setup again. An unknown system version
// counts as class 2.
FmResultCode os_initialize() {
  if (layer.initializations++ == 0) {
    open_mode_slot_start() = static_cast<uint32_t>(std::time(nullptr) % kSlotArea);
    auto version = os::os_version();
    layer.os_class = version && !version->nt_family ? 1 : 2;
    if (!os::current_directory()) {
      --layer.initializations;
      return system_error_code(os::windows_error_from_errno(errno));
    }
  }
  return kFmOk;
}

FmResultCode os_finish() {
  if (layer.initializations > 0) --layer.initializations;
  return kFmOk;
}

FmResultCode os_open_existing(OsFile& file) {
  file.state &= ~kOsOpen;
  file.flags &= ~kOsWritten;
  file.cached_position = 0;
  uint8_t access = file.mode & kAccessMask;
  if (access > kAccessInputOutput) return kFmFileNotFound;
  OsHandle handle = call_create(file, file.working_name.data(), desired_access(access),
                                kFileShareRead | kFileShareWrite, kOpenExisting);
  if (handle != kInvalidOsHandle) {
    set_opened(file, handle);
    return classify(file);
  }
  uint32_t error = os_last_error();
  if (error == os::kErrorAccessDenied || error == 65) {
    // Tell a protected file from one that is not there.
    if (name_exists(file.working_name.data())) return kFmAccessRefused;
    return kFmFileNotFound;
  }
  return system_error_code(error);
}

// Tries the access asked for, then input only, then, if both were asked for, output only. On
// success file.mode holds the access actually obtained: a file that refuses writing, asked for
// input and output, can come back true with kAccessInput. On failure the asked access is in
// file.mode again. A missing file gives false with code kFmOk, so callers must look at both
// results.
bool os_open_degrading(OsFile& file, FmResultCode& code) {
  uint8_t asked = file.mode & kAccessMask;
  code = kFmOk;
  if (asked != kAccessInput) {
    FmResultCode rc = os_open_existing(file);
    if (rc == kFmOk) return true;
    if (map_os_status(rc) == kFmFileNotFound) return false;
    // A code with this low byte ends the attempts and is passed on unmapped; weaker access is not
    // tried.
    if ((rc & 0xFF) == 0x93) {
      code = rc;
      return false;
    }
  }
  file.mode = static_cast<uint8_t>((file.mode & ~kAccessMask) | kAccessInput);
  FmResultCode rc = os_open_existing(file);
  if (rc == kFmOk) return true;
  if (map_os_status(rc) == kFmFileNotFound) {
    file.mode = static_cast<uint8_t>((file.mode & ~kAccessMask) | asked);
    return false;
  }
  if (asked == kAccessInputOutput) {
    file.mode = static_cast<uint8_t>((file.mode & ~kAccessMask) | kAccessOutput);
    rc = os_open_existing(file);
    if (rc == kFmOk) return true;
  }
  file.mode = static_cast<uint8_t>((file.mode & ~kAccessMask) | asked);
  code = map_os_status(rc);
  return false;
}

// The handle is opened for reading and writing whatever file.mode says, but classify still goes by
// the mode, so an input-only mode gets no commit mode.
FmResultCode os_create(OsFile& file) {
  if ((file.mode & kAccessMask) > kAccessInputOutput) return kFmFileNotFound;
  file.state &= ~kOsOpen;
  file.flags &= ~kOsWritten;
  file.cached_position = 0;
  uint32_t access = kGenericRead | kGenericWrite, share = kFileShareRead | kFileShareWrite;
  OsHandle handle = call_create(file, file.working_name.data(), access, share, kCreateNew);
  // Only an existing file leads to the second attempt; other errors are reported as they are.
  if (handle == kInvalidOsHandle && os_last_error() == os::kErrorFileExists) {
    handle = call_create(file, file.working_name.data(), access, share, kCreateAlways);
  }
  if (handle == kInvalidOsHandle) return system_error_code(os_last_error());
  set_opened(file, handle);
  return classify(file);
}

// Replaces what follows the last separator with a nine-character name made of the process number
// and a counter. For "/tmp/x", process 1234567 and counter 0, directory is 5 and the result is
// "/tmp/34567.000". A name already taken moves on to the next counter value.
FmResultCode os_create_temporary(OsFile& file) {
  char* name = file.working_name.data();
  uint32_t directory = 0;
  for (uint32_t i = 0; name[i] != 0; ++i) {
    if (name[i] == '/' || name[i] == ':' || name[i] == '\\') directory = i + 1;
  }
  if (directory + 9 > kMaxName - 1) {
    file.working_name_length = kMaxName;
    return kFmFileNotFound;
  }
  for (;;) {
    std::snprintf(name + directory, 10, "%05u.%03u", os::process_id() % 100000,
                  layer.temporary_counter++ % 1000);
    OsHandle handle = call_create(file, name, 0, 0, kCreateNew);
    if (handle != kInvalidOsHandle) {
      file.working_name_length = directory + 9;
      set_opened(file, handle);
      return classify(file);
    }
    if (os_last_error() != os::kErrorFileExists) return system_error_code(os_last_error());
  }
}

FmResultCode os_open_by_name(OsFile& file, const char* name, uint32_t name_length,
                             uint32_t& device_flags) {
  device_flags = 0;
  uint32_t count = name_length < kMaxName ? name_length : kMaxName;
  if (copy_name(name, count, file.working_name.data()) != kFmOk) return kFmFileNotFound;
  file.working_name_length = count;
  char* working = file.working_name.data();
  // The stored count includes the terminating zero, so the text is one shorter.
  uint32_t length = count - 1;
  // A port name: a port that cannot be opened is no error here either.
  if (length >= 2 && working[length - 1] == ':') {
    if (os_open_port(file, device_flags) != kFmOk) file.device_type = kDevicePort;
    if (file.state & kOsOpen) {
      uint32_t full_length = 0;
      if (full_path_name(file.working_name.data(), file.full_name.data(), full_length) == kFmOk) {
        file.full_name_length = full_length;
      }
    }
    return kFmOk;
  }
  if (std::strncmp(working, "PRN", 3) == 0 && (working[3] == 0 || working[3] == '.') &&
      length + 1 < kMaxName - 1) {
    // Shifts the tail and its zero by one to make room for the longer name: "PRN.TXT" has length
    // 7, five bytes move, and "LPT1.TXT" results. memmove is needed because the two ranges
    // overlap.
    std::memmove(working + 4, working + 3, length - 3 + 1);
    std::memcpy(working, "LPT1", 4);
    ++file.working_name_length;
  }
  // A file that is not there is no error here: the open bit tells the caller.
  FmResultCode code = kFmOk;
  // A missing file comes back as false with kFmOk and falls through, so its full name is still
  // worked out for the caller.
  if (!os_open_degrading(file, code) && code != kFmOk) return code;
  uint32_t full_length = 0;
  if (full_path_name(file.working_name.data(), file.full_name.data(), full_length) == kFmOk) {
    file.full_name_length = full_length;
  }
  return kFmOk;
}

// The lock release and the view come first, while the handle is still open. The handle and open
// bit are cleared even when the close fails, and a port's close failure is not reported.
FmResultCode os_close(OsFile& file) {
  FmResultCode code = kFmOk;
  if (is_disk(file)) release_open_mode_lock(file);
  drop_view(file);
  set_current_os_file(&file);
  if (!file.calls.close_handle(file.handle) && file.device_type != kDevicePort) {
    code = system_error_code(os_last_error());
  }
  file.state &= ~kOsOpen;
  file.handle = kInvalidOsHandle;
  return code;
}

// In commit mode this flushes, and only while an open or close request runs with unflushed writes;
// at other times it succeeds without doing anything. Otherwise the file is closed and opened
// again, if asked for or if it is remote.
FmResultCode os_commit(OsFile& file, bool reopen) {
  if ((file.flags & kOsCommitMode) != 0) {
    if (in_open_or_close() && (file.flags & kOsUnflushed) != 0) return flush(file);
    return kFmOk;
  }
  if (!reopen && file.device_type != kDeviceRemote) return kFmOk;
  // Saved before os_close, which releases the open mode lock of a disk file; the lock is taken
  // again on the new handle.
  uint64_t held = file.open_mode_lock;
  uint8_t mode = file.mode;
  os_close(file);
  if (FmResultCode code = os_open_existing(file); code != kFmOk) return code;
  if (held != 0) {
    if (FmResultCode code = take_open_mode_lock(file, mode & kAccessMask, mode & kSharingMask);
        code != kFmOk) {
      // Without its open mode lock the file must not stay open, so it is closed before the error
      // is returned.
      os_close(file);
      return code;
    }
  }
  return kFmOk;
}

// The view is tried first, then one positioned read, then the seek and read loop. At the end of
// the file the loop trims the request: 4,096 bytes at offset 8,192 of a 10,240-byte file become
// 2,048, and the next pass returns kFmOk with count 2,048.
FmResultCode os_read_at(OsFile& file, uint64_t offset, void* buffer, uint16_t& count) {
  uint32_t wanted = count;
  // Calls that no operation log records read in one positioned call instead
  // of a seek and a read. The file pointer stays where cached_position says.
  // A short read goes the long way below, which looks at the file's size.
  if (reads_bound_to_system(file.calls)) {
    if (read_from_view(file, offset, buffer, wanted)) return kFmOk;
    uint32_t done = 0;
    set_current_os_file(&file);
    if (!read_file_at(file.handle, offset, buffer, wanted, &done)) return system_error_code(os_last_error());
    if (done == wanted) {
      // The full read proves that the file reaches this far, so later reads up to here can come
      // from the view.
      note_file_extent(file, offset + wanted);
      return kFmOk;
    }
  }
  for (int short_reads = 0;;) {
    if (FmResultCode code = seek_to(file, offset); code != kFmOk) return code;
    uint32_t done = 0;
    set_current_os_file(&file);
    if (!file.calls.read_file(file.handle, buffer, wanted, &done, nullptr)) {
      return system_error_code(os_last_error());
    }
    file.cached_position += done;
    count = static_cast<uint16_t>(done);
    if (done == wanted) return kFmOk;
    // A short read: the file may have been shortened or not yet flushed by
    // another open; look at its size and read what is there.
    ++short_reads;
    // A second short read is given another pass only in commit mode, after flushing if an open or
    // close has unflushed writes; a third ends in kFmShortReads.
    if (short_reads == 2) {
      if ((file.flags & kOsCommitMode) == 0) return kFmShortReads;
      if (in_open_or_close() && (file.flags & kOsUnflushed) != 0 && flush(file) != kFmOk) {
        return kFmShortReads;
      }
    } else if (short_reads == 3) {
      return kFmShortReads;
    }
    uint64_t size = 0;
    // Finding the size moves the file pointer to the end. It updates cached_position too, which
    // makes the seek at the top of the loop go back to offset.
    if (FmResultCode code = os_file_size(file, size); code != kFmOk) return code;
    if (size < offset + wanted) wanted = size > offset ? static_cast<uint32_t>(size - offset) : 0;
    if (wanted == 0) return kFmOk;
  }
}

FmResultCode os_reserve_ahead(OsFile& file, uint64_t& reserved_end, uint64_t data_end, uint64_t end) {
  // A reservation costs a system call of several microseconds (a block of
  // 4 KB holds a few dozen records), so room is reserved a megabyte ahead.
  return reserve_room_ahead(file.handle, reserved_end, data_end, end, uint64_t{1} << 20);
}

// reserved_end is both input and result: requests ending at or below it cost no system call. With
// reserved_end 0, data_end 8,192 and end 12,288, room is asked for from 8,192, at least 4,096
// bytes. data_end must not exceed end, because the unsigned end - from would wrap.
FmResultCode reserve_room_ahead(OsHandle handle, uint64_t& reserved_end, uint64_t data_end, uint64_t end,
                                uint64_t ahead) {
  if (end <= reserved_end) return kFmOk;
  uint64_t from = std::max(reserved_end, data_end);
  // Where the device (or the process's file size limit) has not the room
  // ahead left, just what the bytes need.
  uint64_t reserved = 0;
  if (!os::file_reserve_ahead(static_cast<os::FileHandle>(handle), from, end - from, ahead, reserved)) {
    return write_failure(os::windows_error_from_errno(static_cast<int>(os::last_error())));
  }
  reserved_end = from + reserved;
  return kFmOk;
}

// Cutting the file to the size it already has removes no data but gives up the room reserved past
// it. reserved_end returns to 0 in any case, so the next reservation starts from the data end.
void os_give_back_room(OsFile& file, uint64_t& reserved_end) {
  uint64_t size = 0;
  if (reserved_end != 0 && os_file_size(file, size) == kFmOk && reserved_end > size) {
    os::file_truncate(static_cast<os::FileHandle>(file.handle), size);
  }
  reserved_end = 0;
}

FmResultCode os_write_at(OsFile& file, uint64_t offset, const void* buffer, uint16_t count) {
  // A disk file whose calls no operation log records is written with one
  // positioned call instead of a seek and a write (a block evicted from the
  // pool costs one system call, not two); the file pointer stays where
  // cached_position says.
  bool positioned = writes_bound_to_system(file.calls) && is_disk(file);
  if (!positioned) {
    if (FmResultCode code = seek_to(file, offset); code != kFmOk) return code;
  }
  uint32_t done = 0;
  set_current_os_file(&file);
  bool written = positioned ? write_file_at(file.handle, offset, buffer, count, &done) != 0
                            : file.calls.write_file(file.handle, buffer, count, &done, nullptr) != 0;
  if (!written) return write_failure(os_last_error());
  // The pointer has moved by what was written, even when that is less than asked.
  if (!positioned) file.cached_position += done;
  if (done < count) return kFmShortWrite;
  // Done only after a full write, since the view may serve only bytes known to be in the file.
  note_written_extent(file, offset + count);
  file.flags |= kOsUnflushed;
  if ((file.flags & kOsNoWrittenMark) == 0) file.flags |= kOsWritten;
  return kFmOk;
}

// Bytes copied into the view need the same marks as written ones, or a later commit would not
// flush them. There is no extent to note, as write_to_view takes only bytes inside the known part.
FmResultCode os_write_through_view(OsFile& file, uint64_t offset, const void* buffer, uint16_t count) {
  if (!is_disk(file) || !write_to_view(file, offset, buffer, count)) return os_write_at(file, offset, buffer, count);
  file.flags |= kOsUnflushed;
  if ((file.flags & kOsNoWrittenMark) == 0) file.flags |= kOsWritten;
  return kFmOk;
}

// Measures by seeking to the end, so the pointer stays there and cached_position follows. On
// failure both values become all ones, so a later seek to an ordinary offset is not skipped on a
// stale position.
FmResultCode os_file_size(OsFile& file, uint64_t& size) {
  int32_t high = 0;
  set_current_os_file(&file);
  uint32_t low = file.calls.set_file_pointer(file.handle, 0, &high, kFileEnd);
  if (low == kInvalidSetFilePointer && os_last_error() != 0) {
    file.cached_position = size = ~uint64_t{0};
    return system_error_code(os_last_error());
  }
  size = file.cached_position = uint64_t{static_cast<uint32_t>(high)} << 32 | low;
  return kFmOk;
}

FmResultCode os_sector_size(OsFile&, uint16_t& size) {
  // File names here have no drive letters.
  size = 0;
  return kFmOk;
}

// Works by name outside the call table, so the error comes from errno and not from os_last_error.
FmResultCode os_delete(OsFile& file) {
  if (!os::file_delete(file.working_name.data())) {
    return system_error_code(os::windows_error_from_errno(errno));
  }
  return kFmOk;
}

// A system error carries its class in the low 16 bits and the error number in the high 16. Codes
// of other classes, and system errors not listed here, pass through unchanged.
FmResultCode map_os_status(FmResultCode code) {
  if ((code & 0xFFFF) != kFmSystemErrorClass) return code;
  uint32_t error = code >> 16;
  if (error == os::kErrorFileNotFound || error == os::kErrorPathNotFound || error == os::kErrorInvalidName) {
    return kFmFileNotFound;
  }
  if (error == os::kErrorAccessDenied) return kFmAccessRefused;
  return code;
}

}  // namespace filekeeper
