// The operating-system side of a data file. The organizations never call the
// system themselves: every physical file has an OsFile, and the operations
// below open, read, write, commit and close it through the OsFile's call
// table. Before every call the operation makes its OsFile the current one,
// so that a logging wrapper knows which file a record belongs to.
#pragma once

#include <array>
#include <cstdint>

#include "files/manager/filekeeper.h"
#include "files/manager/os/os_calls.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_mapping.h"

namespace filekeeper {

inline constexpr uint32_t kMaxName = 1024;  // with the terminator

// flags
inline constexpr uint32_t kOsWritten = 0x01;
inline constexpr uint32_t kOsCommitMode = 0x02;
inline constexpr uint32_t kOsNoWrittenMark = 0x04;
inline constexpr uint32_t kOsUnflushed = 0x20;
// state
inline constexpr uint32_t kOsOpen = 0x01;
inline constexpr uint32_t kOsSharedLocks = 0x02;
// mode: access in bits 0-2, sharing in bits 4-6
inline constexpr uint8_t kAccessInput = 0;
inline constexpr uint8_t kAccessOutput = 1;
inline constexpr uint8_t kAccessInputOutput = 2;
inline constexpr uint8_t kAccessMask = 0x07;
inline constexpr uint8_t kSharingMask = 0x70;
inline constexpr uint8_t kShareExclusive = 0x10;
inline constexpr uint8_t kShareReadOnly = 0x20;
inline constexpr uint8_t kShareAll = 0x40;
// device types
inline constexpr uint8_t kDeviceFixedDisk = 1;
inline constexpr uint8_t kDeviceRemovable = 2;
inline constexpr uint8_t kDeviceNullCharacter = 3;
inline constexpr uint8_t kDeviceTerminal = 5;
inline constexpr uint8_t kDeviceRemote = 6;
inline constexpr uint8_t kDeviceCharacter = 7;
inline constexpr uint8_t kDevicePort = 9;

// Result codes of this layer.
inline constexpr FmResultCode kFmSystemErrorClass = 0x0230;  // | (system error << 16)
inline constexpr FmResultCode kFmAccessRefused = 0x0737;
inline constexpr FmResultCode kFmShortWrite = 0x24;
inline constexpr FmResultCode kFmBeyondDisk = 0x0224;
inline constexpr FmResultCode kFmShortReads = 0x3398;

inline FmResultCode system_error_code(uint32_t error) { return kFmSystemErrorClass | (error << 16); }

struct OsFile {
  uint32_t flags;
  uint32_t state;
  OsHandle handle;
  // The normalised full path, for texts and logs; with its terminator.
  std::array<char, kMaxName> full_name;
  uint32_t full_name_length;
  // The name as the file was opened, with its terminator.
  std::array<char, kMaxName> working_name;
  uint32_t working_name_length;
  // The name the file manager's side files are named after, with its
  // terminator (side_file_name): made when one is first needed, empty
  // until then.
  mutable std::array<char, kMaxName> side_file_base;
  uint8_t mode;
  uint8_t device_type;
  uint64_t lockable_limit;   // record locks only below this offset
  OsCallTable calls;
  uint64_t open_mode_lock;   // position of the held open-mode lock, 0 when none
  uint64_t file_lock;        // position of the held file lock, 0 when none
  uint64_t cached_position;  // where the handle's file pointer stands
  // The identity of the physical file: the same for every name of it.
  platform::os::FileIdentity identity;
  bool has_identity;
  // The operation log of this file (all zero when none applies): bit 0 log
  // messages, bit 1 log system calls; path and computer name are copies in
  // memory cells, released with the settings.
  uint8_t log_flags;
  char* log_path;
  char* computer_name;
  uint32_t log_max;  // bytes, 0 no limit
  // A read-only view of the file's bytes (file_views.h) and how many of its
  // bytes are known to lie inside the file.
  platform::os::FileView view;
  uint64_t view_valid;
};

bool is_disk(const OsFile& file);
// Fills a cleared OsFile with a working name and the system calls.
void prepare_os_file(OsFile& file, const char* name, uint8_t mode);

// The OsFile whose operation is running, for the logging wrappers.
OsFile* current_os_file();
void set_current_os_file(OsFile* file);

// The process's operating-system class: 2 NT family, 1 other.
uint32_t os_class();

FmResultCode os_initialize();
FmResultCode os_finish();

// Names: the normalised absolute path (separators '/', "." and ".." folded,
// case kept), at most 1,023 characters; `length` counts the terminator.
FmResultCode normalize_name(const char* source, char* target, uint32_t& length);
FmResultCode full_path_name(const char* name, char* target, uint32_t& length);
FmResultCode copy_name(const char* name, uint32_t& count, char* target);
bool same_file(const OsFile& a, const OsFile& b);

FmResultCode os_open_existing(OsFile& file);
bool os_open_degrading(OsFile& file, FmResultCode& code);
FmResultCode os_create(OsFile& file);
FmResultCode os_create_temporary(OsFile& file);
// Opens an existing file; a file that is not there answers 0 with the open
// bit of the state clear.
FmResultCode os_open_by_name(OsFile& file, const char* name, uint32_t name_length,
                             uint32_t& device_flags);
FmResultCode os_close(OsFile& file);
FmResultCode os_commit(OsFile& file, bool reopen);
FmResultCode os_read_at(OsFile& file, uint64_t offset, void* buffer, uint16_t& count);
FmResultCode os_write_at(OsFile& file, uint64_t offset, const void* buffer, uint16_t count);
// What a write, or a reservation of room for one, that failed with the
// system error `error` (a Windows code) answers: the device full as a short
// write, the rest as the system error.
FmResultCode write_failure(uint32_t error);
// os_write_at, with the bytes copied into the file's view where it can take
// them (no system call: file_views.h). Unlike a write call, a copy the
// process's end cuts short may leave part of the bytes written, so this is
// only for writes whose tearing the next user of the file undoes.
FmResultCode os_write_through_view(OsFile& file, uint64_t offset, const void* buffer, uint16_t count);
// A file whose changes wait in the pool's blocks (written when a block is
// full, at a checkpoint or at CLOSE) while its WRITEs are answered: room
// on the device for its bytes up to `end` reserved before they are taken
// (platform file_reserve, the file's size unchanged), from where the room
// reserved so far (`reserved_end`) or the file's data (`data_end`) ends,
// and further ahead where the device has room; `reserved_end` moves along.
// A pool block is written up to the bytes it holds, so the room of those
// bytes is enough. No room answers as a write that finds the device full.
FmResultCode os_reserve_ahead(OsFile& file, uint64_t& reserved_end, uint64_t data_end, uint64_t end);
// The same for a file the file manager keeps beside one of its files (a
// side file of its own), by its handle, with `ahead` bytes more where the
// device has them.
FmResultCode reserve_room_ahead(OsHandle handle, uint64_t& reserved_end, uint64_t data_end, uint64_t end,
                                uint64_t ahead);
// At the file's last CLOSE: the room reserved beyond the file's end goes
// back to the device (a truncation to the size it has).
void os_give_back_room(OsFile& file, uint64_t& reserved_end);
FmResultCode os_file_size(OsFile& file, uint64_t& size);
FmResultCode os_sector_size(OsFile& file, uint16_t& size);
FmResultCode os_delete(OsFile& file);
FmResultCode map_os_status(FmResultCode code);

// The function code of the request being served (commits act on OPEN and
// CLOSE only).
uint8_t current_request_function();
void set_current_request_function(uint8_t function);

}  // namespace filekeeper
