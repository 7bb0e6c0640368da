#include "platform/os/memory/memory_probe.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::os {

bool memory_readable(const void* address, size_t length) {
  if (address == nullptr) return false;
  auto start = reinterpret_cast<uintptr_t>(address);
  if (length > UINTPTR_MAX - start) return false;
  // The kernel copies from this process's own address space and answers
  // EFAULT for a range that is not readable; nothing here can fault.
  char scratch[4096];
  pid_t self = getpid();
  size_t done = 0;
  while (done < length) {
    size_t piece = length - done < sizeof scratch ? length - done : sizeof scratch;
    iovec local{scratch, piece};
    iovec remote{reinterpret_cast<void*>(start + done), piece};
    ssize_t copied = process_vm_readv(self, &local, 1, &remote, 1, 0);
    if (copied <= 0) {
      if (copied < 0 && errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(copied);
  }
  return true;
}

}  // namespace platform::os
