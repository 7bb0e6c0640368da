// Files with the semantics the file manager expects of the original system:
// opening with an access and a share mode, reading and writing at a file
// pointer, flushing, and the identity of the file behind a handle.
//
// Share modes: each open says which accesses it allows others. An open is
// refused (errno ETXTBSY, "sharing violation") when an earlier open of the
// file, in any process, denies the access it asks for, or when it would deny
// an access an earlier open holds. Opens record their access and denials as
// shared open-file-description locks on four bytes far above any data, so
// the system drops them when the handle is closed or the process ends.
//
// Errors: the functions return false (or an invalid handle) and leave the
// system error in last_error(); windows_error_from_errno() gives the number
// the run-time reports.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::os {

using FileHandle = int32_t;
inline constexpr FileHandle kInvalidFile = -1;

enum FileAccess : uint32_t { kAccessNone = 0, kAccessRead = 1, kAccessWrite = 2, kAccessReadWrite = 3 };
enum ShareMode : uint32_t { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareReadWrite = 3 };
enum class Disposition { kCreateNew, kCreateAlways, kOpenExisting, kOpenAlways };
enum class SeekFrom { kStart, kCurrent, kEnd };

FileHandle file_open(const std::string& path, uint32_t access, uint32_t share, Disposition disposition);
bool file_close(FileHandle handle);
// Reads or writes up to `count` bytes at the file pointer; `done` receives
// how many. Writing through a handle without write access fails (EBADF).
bool file_read(FileHandle handle, void* buffer, uint32_t count, uint32_t* done);
bool file_write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* done);
bool file_seek(FileHandle handle, int64_t distance, SeekFrom from, uint64_t* position);
// Reads up to `count` bytes at `offset` in one call without moving the file
// pointer; `done` receives how many (fewer at the end of the file).
bool file_read_positioned(FileHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t* done);
// Writes `count` bytes at `offset` without moving the file pointer; `done`
// and failures as file_write gives them.
bool file_write_positioned(FileHandle handle, uint64_t offset, const void* buffer, uint32_t count, uint32_t* done);
// Positioned transfers that succeed only when every byte went through.
bool file_read_at(FileHandle handle, uint64_t offset, void* buffer, uint32_t count);
bool file_write_at(FileHandle handle, uint64_t offset, const void* buffer, uint32_t count);
// Writes `pieces` one after another from `offset` on, in as few calls as
// the system takes (many pieces a call), without moving the file pointer;
// true only when every byte went through.
struct FileWritePiece {
  const void* bytes;
  uint32_t count;
};
bool file_write_pieces_at(FileHandle handle, uint64_t offset, std::span<const FileWritePiece> pieces);
bool file_flush(FileHandle handle);
// Writes all `count` bytes with nothing but write(2), so that a signal
// handler may call it: no check of the handle's access, no setting read.
bool file_write_in_signal_handler(FileHandle handle, const void* buffer, uint32_t count);
// Writes all `count` bytes to the process's standard output (descriptor 1,
// whatever it is: a pipe to a web server, a file, a terminal); false at the
// first failed write (last_error() set).
bool write_standard_output(const void* buffer, uint32_t count);
bool file_delete(const std::string& path);
// Cuts or extends the file to `size` bytes.
bool file_truncate(FileHandle handle, uint64_t size);
// Makes room on the device for the `length` bytes from `offset` without
// changing the file's size, so that writes there later cannot find the
// device full. False (last_error() set) when the device has no room for
// them (ENOSPC) or they lie beyond the process's file size limit (EFBIG);
// true without reserving anything where the file system cannot reserve
// room, and for a pipe or a device. Room reserved beyond the end stays
// with the file until a file_truncate to its size gives it back.
bool file_reserve(FileHandle handle, uint64_t offset, uint64_t length);
// file_reserve of `length` bytes and, where the device has room for them
// too, of `ahead` bytes more (a writer then reserves seldom); `reserved`
// receives how many bytes from `offset` the room covers. False, as
// file_reserve answers, when not even `length` bytes have room.
bool file_reserve_ahead(FileHandle handle, uint64_t offset, uint64_t length, uint64_t ahead, uint64_t& reserved);
uint32_t file_access(FileHandle handle);

// What a name or handle refers to.
enum class FileKind { kRegular, kDirectory, kCharacterDevice, kTerminal, kOther };
struct FileStatus {
  FileKind kind;
  uint64_t device;       // the file system's device
  uint64_t inode;
  uint64_t raw_device;   // device number of a character device
  uint64_t size;
};
std::optional<FileStatus> file_status(const std::string& path);
std::optional<FileStatus> file_status(FileHandle handle);

// A file's identity: two names, or two handles, of one file have the same.
struct FileIdentity {
  uint64_t device;
  uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> file_identity(const std::string& path);
std::optional<FileIdentity> file_identity(FileHandle handle);

std::optional<std::string> current_directory();

}  // namespace platform::os
