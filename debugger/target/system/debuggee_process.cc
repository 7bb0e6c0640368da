/*
 * Reaches a debuggee through its procfs entries: mem for its memory, exe for its program path, and
 * auxv for the values the kernel gave it at its start. It also opens and closes image files. The
 * caller keeps the memory descriptor and passes it to each transfer, where a negative one means
 * there is no process. Transfers go on until the full size is moved and do not tell how far a
 * failed one came.
 */
#include "debugger/target/system/debuggee_process.h"

#include <cerrno>
#include <cstdio>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

namespace dbgtarget {

namespace {

void procfs_name(char* name, size_t size, uint32_t process_id, const char* leaf) {
  std::snprintf(name, size, "/proc/%u/%s", process_id, leaf);
}

}  // namespace

int open_debuggee_memory(uint32_t process_id) {
  char name[64];
  procfs_name(name, sizeof name, process_id, "mem");
  return ::open(name, O_RDWR | O_CLOEXEC);
}

void close_debuggee_memory(int memory_fd) {
  if (memory_fd >= 0) ::close(memory_fd);
}

// A short read is continued where it stopped: when 5 of 8 bytes arrive, the next pread asks for 3
// at address + 5. After a failure the front of `into` may already be overwritten.
Transfer read_debuggee(int memory_fd, uint64_t address, void* into, size_t size) {
  if (memory_fd < 0) return Transfer::no_process;
  auto* bytes = static_cast<char*>(into);
  size_t done = 0;
  while (done < size) {
    // The mem file takes the address as its offset; offsets above the
    // signed range are refused by the kernel anyway.
    if (address + done > static_cast<uint64_t>(INT64_MAX)) return Transfer::failed;
    ssize_t got = ::pread(memory_fd, bytes + done, size - done, static_cast<off_t>(address + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EBADF) return Transfer::no_process;
    if (got <= 0) return Transfer::failed;
    done += static_cast<size_t>(got);
  }
  return Transfer::done;
}

Transfer write_debuggee(int memory_fd, uint64_t address, const void* from, size_t size) {
  if (memory_fd < 0) return Transfer::no_process;
  // A write that would stop at an unmapped page must not change the mapped
  // part either: the whole range is probed by reading it first.
  const auto* bytes = static_cast<const char*>(from);
  for (size_t probed = 0; probed < size;) {
    char probe[256];
    // A range of 600 bytes is probed in pieces of 256, 256 and 88.
    size_t piece = size - probed < sizeof probe ? size - probed : sizeof probe;
    Transfer readable = read_debuggee(memory_fd, address + probed, probe, piece);
    if (readable != Transfer::done) return readable;
    probed += piece;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::pwrite(memory_fd, bytes + done, size - done, static_cast<off_t>(address + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EBADF) return Transfer::no_process;
    if (put <= 0) return Transfer::failed;
    done += static_cast<size_t>(put);
  }
  return Transfer::done;
}

bool debuggee_program_path(uint32_t process_id, char* path, size_t size) {
  char name[64];
  procfs_name(name, sizeof name, process_id, "exe");
  // readlink does not end the text with a zero byte, so one byte of the buffer is kept back for
  // it.
  ssize_t length = ::readlink(name, path, size - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return true;
}

uint64_t debuggee_aux_value(uint32_t process_id, uint64_t type) {
  char name[64];
  procfs_name(name, sizeof name, process_id, "auxv");
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  Elf64_auxv_t entry;
  uint64_t value = 0;
  // The vector is a row of type and value pairs closed by AT_NULL. A type that is not in it gives
  // 0, as does a file that cannot be opened.
  while (::read(fd, &entry, sizeof entry) == static_cast<ssize_t>(sizeof entry) && entry.a_type != AT_NULL) {
    if (entry.a_type == type) {
      value = entry.a_un.a_val;
      break;
    }
  }
  ::close(fd);
  return value;
}

int open_image_file(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); }

void close_image_file(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace dbgtarget
