#include "platform/os/files/file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <optional>

#include "platform/os/files/file_handles.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/handle_numbers.h"

namespace platform::os {
namespace {

// The four bytes that record share modes: who reads, who writes, who denies
// reading, who denies writing. Far above any data and any lock of the file
// manager's lock map (which folds its highest positions to just below 2^63).
constexpr off_t kShareBytes = off_t{1} << 62;
enum ShareByte { kHoldsRead = 0, kHoldsWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

std::map<FileHandle, HandleRecord>& handle_table() {
  static auto* table = new std::map<FileHandle, HandleRecord>();
  return *table;
}

bool held_by_another(int fd, ShareByte byte) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kShareBytes + byte;
  probe.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool mark(int fd, ShareByte byte, bool readable) {
  struct flock lock = {};
  lock.l_type = readable ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBytes + byte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Checks the share modes of the file's other opens and records this one's.
bool apply_share_mode(int fd, uint32_t access, uint32_t share, bool readable) {
  bool wants_read = (access & kAccessRead) != 0, wants_write = (access & kAccessWrite) != 0;
  bool denies_read = (share & kShareRead) == 0, denies_write = (share & kShareWrite) == 0;
  if ((wants_read && held_by_another(fd, kDeniesRead)) ||
      (wants_write && held_by_another(fd, kDeniesWrite)) ||
      (denies_read && held_by_another(fd, kHoldsRead)) ||
      (denies_write && held_by_another(fd, kHoldsWrite))) {
    return false;
  }
  // A record that cannot be set (a descriptor the system opened write-only)
  // only weakens what later opens learn; the open itself stands.
  if (wants_read) mark(fd, kHoldsRead, readable);
  if (wants_write) mark(fd, kHoldsWrite, readable);
  if (denies_read) mark(fd, kDeniesRead, readable);
  if (denies_write) mark(fd, kDeniesWrite, readable);
  return true;
}

FileKind kind_of(const struct stat& status, int fd) {
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kDirectory;
  if (S_ISCHR(status.st_mode)) return fd >= 0 && isatty(fd) ? FileKind::kTerminal : FileKind::kCharacterDevice;
  return FileKind::kOther;
}

FileStatus status_of(const struct stat& status, int fd) {
  return FileStatus{kind_of(status, fd), static_cast<uint64_t>(status.st_dev),
                    static_cast<uint64_t>(status.st_ino), static_cast<uint64_t>(status.st_rdev),
                    static_cast<uint64_t>(status.st_size)};
}

}  // namespace

std::mutex& handle_table_mutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

HandleRecord* find_handle(FileHandle handle) {
  auto it = handle_table().find(handle);
  return it == handle_table().end() ? nullptr : &it->second;
}

void remember_handle(FileHandle handle, const HandleRecord& record) {
  std::lock_guard<std::mutex> guard(handle_table_mutex());
  handle_table()[handle] = record;
}

void forget_handle(FileHandle handle) {
  std::lock_guard<std::mutex> guard(handle_table_mutex());
  handle_table().erase(handle);
}

FileHandle file_open(const std::string& path, uint32_t access, uint32_t share, Disposition disposition) {
  if (fault_injected("file_open")) {
    set_last_error(EIO);
    return kInvalidFile;
  }
  int create = disposition == Disposition::kOpenExisting ? 0
               : disposition == Disposition::kCreateNew  ? O_CREAT | O_EXCL
                                                         : O_CREAT;  // create always, open always
  // Read and write whenever the system allows it, so that the handle can
  // take exclusive byte-range locks whatever access the caller asked for.
  // A terminal opened here never becomes the process's controlling one.
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | create, 0666);
  bool readable = true, writable = true;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY)) {
    bool write_only = access == kAccessWrite;
    if (access == kAccessRead || access == kAccessNone || write_only) {
      fd = open(path.c_str(), (write_only ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NOCTTY | create, 0666);
      readable = !write_only;
      writable = write_only;
    }
  }
  fd = clear_of_standard_streams(fd);
  if (fd < 0) {
    set_last_error(static_cast<uint32_t>(errno));
    return kInvalidFile;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    int error = errno;
    close(fd);
    set_last_error(static_cast<uint32_t>(error));
    return kInvalidFile;
  }
  // A folder is not a file to read or write, as on the original system.
  if (S_ISDIR(status.st_mode)) {
    close(fd);
    set_last_error(EISDIR);
    return kInvalidFile;
  }
  if (S_ISREG(status.st_mode) && !apply_share_mode(fd, access, share, readable)) {
    close(fd);
    set_last_error(ETXTBSY);
    return kInvalidFile;
  }
  // Replacing an existing file only once its other opens allow it.
  if (disposition == Disposition::kCreateAlways && S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    set_last_error(static_cast<uint32_t>(error));
    return kInvalidFile;
  }
  HandleRecord record;
  record.access = access;
  record.readable = readable;
  record.writable = writable;
  remember_handle(fd, record);
  return fd;
}

bool file_close(FileHandle handle) {
  forget_locks(handle);
  forget_handle(handle);
  bool closed = close(handle) == 0;
  // The fault point plays a close that reports an error (as a delayed
  // write error would); the descriptor is gone all the same, as with close(2).
  if (closed && fault_injected("file_close")) {
    set_last_error(EIO);
    return false;
  }
  return closed;
}

uint32_t file_access(FileHandle handle) {
  uint32_t access = 0;
  with_handle(handle, [&](HandleRecord& record) { access = record.access; });
  return access;
}

bool file_read(FileHandle handle, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  if ((file_access(handle) & kAccessRead) == 0) {
    set_last_error(EBADF);
    return false;
  }
  for (;;) {
    ssize_t n = read(handle, buffer, count);
    if (n >= 0) {
      *done = static_cast<uint32_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

bool file_read_positioned(FileHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  if ((file_access(handle) & kAccessRead) == 0) {
    set_last_error(EBADF);
    return false;
  }
  for (;;) {
    ssize_t n = pread(handle, buffer, count, static_cast<off_t>(offset));
    if (n >= 0) {
      *done = static_cast<uint32_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

bool file_write_in_signal_handler(FileHandle handle, const void* buffer, uint32_t count) {
  auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = write(handle, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<uint32_t>(n);
  }
  return true;
}

namespace {

// Whether a write through `handle` may go ahead: the handle has write
// access and no write fault is injected (last_error() set otherwise).
bool may_write(FileHandle handle) {
  if ((file_access(handle) & kAccessWrite) == 0) {
    set_last_error(EBADF);
    return false;
  }
  if (fault_injected("file_write")) {
    set_last_error(ENOSPC);
    return false;
  }
  return true;
}

// Writes at the file pointer, or at `offset` without moving it.
bool write_through(FileHandle handle, const void* buffer, uint32_t count, uint32_t* done,
                   std::optional<uint64_t> offset) {
  *done = 0;
  if (!may_write(handle)) return false;
  auto* bytes = static_cast<const char*>(buffer);
  while (*done < count) {
    ssize_t n = offset ? pwrite(handle, bytes + *done, count - *done, static_cast<off_t>(*offset + *done))
                       : write(handle, bytes + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Some bytes went out: report them, as a short write.
      return *done != 0;
    }
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

bool write_standard_output(const void* buffer, uint32_t count) {
  auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      set_last_error(n < 0 ? static_cast<uint32_t>(errno) : EIO);
      return false;
    }
    bytes += n;
    count -= static_cast<uint32_t>(n);
  }
  return true;
}

bool file_write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* done) {
  return write_through(handle, buffer, count, done, std::nullopt);
}

bool file_write_positioned(FileHandle handle, uint64_t offset, const void* buffer, uint32_t count, uint32_t* done) {
  return write_through(handle, buffer, count, done, offset);
}

bool file_seek(FileHandle handle, int64_t distance, SeekFrom from, uint64_t* position) {
  int whence = from == SeekFrom::kStart ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
  off_t result = lseek(handle, distance, whence);
  if (result < 0) return false;
  if (position != nullptr) *position = static_cast<uint64_t>(result);
  return true;
}

bool file_read_at(FileHandle handle, uint64_t offset, void* buffer, uint32_t count) {
  uint32_t done = 0;
  return file_seek(handle, static_cast<int64_t>(offset), SeekFrom::kStart, nullptr) &&
         file_read(handle, buffer, count, &done) && done == count;
}

bool file_write_at(FileHandle handle, uint64_t offset, const void* buffer, uint32_t count) {
  uint32_t done = 0;
  return file_seek(handle, static_cast<int64_t>(offset), SeekFrom::kStart, nullptr) &&
         file_write(handle, buffer, count, &done) && done == count;
}

bool file_write_pieces_at(FileHandle handle, uint64_t offset, std::span<const FileWritePiece> pieces) {
  if (!may_write(handle)) return false;
  constexpr size_t kPiecesPerCall = IOV_MAX;
  iovec vectors[kPiecesPerCall];
  size_t next = 0;       // the first piece not wholly written
  uint32_t written = 0;  // bytes of that piece already written
  for (;;) {
    while (next < pieces.size() && pieces[next].count == written) {
      written = 0;
      ++next;
    }
    if (next == pieces.size()) return true;
    size_t count = std::min(kPiecesPerCall, pieces.size() - next);
    for (size_t i = 0; i < count; ++i) {
      const FileWritePiece& piece = pieces[next + i];
      uint32_t skip = i == 0 ? written : 0;
      vectors[i] = {const_cast<char*>(static_cast<const char*>(piece.bytes)) + skip, piece.count - skip};
    }
    ssize_t n = pwritev(handle, vectors, static_cast<int>(count), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) set_last_error(ENOSPC);
      return false;
    }
    offset += static_cast<uint64_t>(n);
    // Step over the pieces the call wrote whole, and into the one it cut.
    auto left = static_cast<uint64_t>(n);
    while (next < pieces.size() && left >= pieces[next].count - written) {
      left -= pieces[next].count - written;
      written = 0;
      ++next;
    }
    written += static_cast<uint32_t>(left);
  }
}

bool file_flush(FileHandle handle) {
  if (fault_injected("file_flush")) {
    set_last_error(EIO);
    return false;
  }
  return fsync(handle) == 0 || errno == EINVAL;  // devices that cannot be synced
}

bool file_delete(const std::string& path) { return unlink(path.c_str()) == 0; }

bool file_truncate(FileHandle handle, uint64_t size) { return ftruncate(handle, static_cast<off_t>(size)) == 0; }

bool file_reserve(FileHandle handle, uint64_t offset, uint64_t length) {
  if (length == 0) return true;
  // The limit is not checked by a reservation that keeps the size, only by
  // the write that would pass it.
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && offset + length > limit.rlim_cur) {
    set_last_error(EFBIG);
    return false;
  }
  int result;
  do {
    result = fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  // A file system that cannot reserve room (or not in this way), or a pipe
  // or device, leaves the writes as they were.
  if (result == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL || errno == ESPIPE || errno == ENODEV) return true;
  set_last_error(static_cast<uint32_t>(errno));
  return false;
}

bool file_reserve_ahead(FileHandle handle, uint64_t offset, uint64_t length, uint64_t ahead, uint64_t& reserved) {
  for (uint64_t room : {length + ahead, length}) {
    if (file_reserve(handle, offset, room)) {
      reserved = room;
      return true;
    }
  }
  return false;
}

std::optional<FileStatus> file_status(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return status_of(status, -1);
}

std::optional<FileStatus> file_status(FileHandle handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) return std::nullopt;
  return status_of(status, handle);
}

std::optional<FileIdentity> file_identity(const std::string& path) {
  auto status = file_status(path);
  if (!status) return std::nullopt;
  return FileIdentity{status->device, status->inode};
}

std::optional<FileIdentity> file_identity(FileHandle handle) {
  auto status = file_status(handle);
  if (!status) return std::nullopt;
  return FileIdentity{status->device, status->inode};
}

std::optional<std::string> current_directory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

}  // namespace platform::os
