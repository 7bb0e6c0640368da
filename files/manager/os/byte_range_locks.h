// Byte-range locks between processes that share a file. All of them lie in a
// reserved area of the file's offset space, far beyond the data, so that no
// lock ever covers a data byte:
//
//   gate               [0x7FFFFFFE, 0x7FFFFFFF)  held while an open-mode lock is tested and taken
//   writers            [0x7FFFFBFE, +1024)       one byte per open that may write, sharing with all
//   readers            [0x7FFFF7FE, +1024)       one byte per input open sharing with all
//   read-only sharers  [0x7FFFF3FE, +1024)       one byte per open that lets others only read
//   exclusive          [0x7FFFEFFE, +4096)       taken whole by an exclusive open
//   file lock          [0x7FFFEBFE, +1024)       whole-file use
//   record locks       below 0x7FFFEBFE          data bytes [o, o+n) mirrored to
//                                                [0x7FFFEBFE - o - n, 0x7FFFEBFE - o)
//   update holders     [0x80000000, +1)          shared by every open counted in the
//                                                header's held-in-update count
#pragma once

#include <cstdint>

#include "files/manager/os/os_file.h"

namespace filekeeper {

inline constexpr uint64_t kGateLock = 0x7FFFFFFE;
inline constexpr uint64_t kWritersArea = 0x7FFFFBFE;
inline constexpr uint64_t kReadersArea = 0x7FFFF7FE;
inline constexpr uint64_t kReadOnlySharersArea = 0x7FFFF3FE;
inline constexpr uint64_t kExclusiveArea = 0x7FFFEFFE;
inline constexpr uint64_t kFileLockArea = 0x7FFFEBFE;
inline constexpr uint64_t kRecordLockTop = 0x7FFFEBFE;
inline constexpr uint64_t kUpdateHolderLock = 0x80000000;
inline constexpr uint32_t kSlotArea = 1024;
inline constexpr uint32_t kExclusiveLength = 4096;

// Lock flags of a request.
inline constexpr uint32_t kLockWait = 0x02;
inline constexpr uint32_t kLockWholeFileArea = 0x04;
inline constexpr uint32_t kLockTestOnly = 0x10;
inline constexpr uint32_t kLockIgnoreTermination = 0x20;

inline constexpr FmResultCode kFmLockConflict = 0x0293;
inline constexpr FmResultCode kFmNoFreeSlot = 0x0793;

// Where the data bytes [offset, offset + length) are locked.
inline uint64_t record_lock_position(uint64_t offset, uint64_t length) {
  return kRecordLockTop - offset - length;
}

FmResultCode os_lock_range(OsFile& file, uint64_t offset, uint32_t length, uint32_t flags,
                           uint16_t& granted);
FmResultCode os_unlock_range(OsFile& file, uint64_t offset, uint32_t length);
FmResultCode os_lock_record(OsFile& file, uint32_t length, uint64_t offset, uint32_t flags,
                            uint16_t& granted);
FmResultCode os_unlock_record(OsFile& file, uint32_t length, uint64_t offset);
FmResultCode os_lock_file(uint32_t flags, OsFile& file);

FmResultCode take_open_mode_lock(OsFile& file, uint8_t access, uint8_t sharing);
FmResultCode change_open_mode_lock(OsFile& file, uint8_t new_mode);
FmResultCode release_open_mode_lock(OsFile& file);

// The start of the open-mode slot search: taken from the clock at the first
// initialization, then the index of the last slot taken.
uint32_t& open_mode_slot_start();

}  // namespace filekeeper
