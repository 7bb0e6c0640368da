#include "platform/os/debuggee/debuggee_memory.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

int open_debuggee_memory(uint32_t process_id) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "mem");
  return ::open(name, O_RDWR | O_CLOEXEC);
}

void close_debuggee_memory(int memory_fd) {
  if (memory_fd >= 0) ::close(memory_fd);
}

DebuggeeTransfer read_debuggee(int memory_fd, uint64_t address, void* into, std::size_t size) {
  if (memory_fd < 0) return DebuggeeTransfer::no_process;
  auto* bytes = static_cast<char*>(into);
  std::size_t done = 0;
  while (done < size) {
    // The mem file takes the address as its offset; offsets above the
    // signed range are refused by the kernel anyway.
    if (address + done > static_cast<uint64_t>(INT64_MAX)) return DebuggeeTransfer::failed;
    ssize_t got = ::pread(memory_fd, bytes + done, size - done, static_cast<off_t>(address + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EBADF) return DebuggeeTransfer::no_process;
    if (got <= 0) return DebuggeeTransfer::failed;
    done += static_cast<std::size_t>(got);
  }
  return DebuggeeTransfer::done;
}

DebuggeeTransfer write_debuggee(int memory_fd, uint64_t address, const void* from, std::size_t size) {
  if (memory_fd < 0) return DebuggeeTransfer::no_process;
  // A write that would stop at an unmapped page must not change the mapped
  // part either: the whole range is probed by reading it first.
  const auto* bytes = static_cast<const char*>(from);
  for (std::size_t probed = 0; probed < size;) {
    char probe[256];
    std::size_t piece = size - probed < sizeof probe ? size - probed : sizeof probe;
    DebuggeeTransfer readable = read_debuggee(memory_fd, address + probed, probe, piece);
    if (readable != DebuggeeTransfer::done) return readable;
    probed += piece;
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t put = ::pwrite(memory_fd, bytes + done, size - done, static_cast<off_t>(address + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EBADF) return DebuggeeTransfer::no_process;
    if (put <= 0) return DebuggeeTransfer::failed;
    done += static_cast<std::size_t>(put);
  }
  return DebuggeeTransfer::done;
}

}  // namespace platform::os
