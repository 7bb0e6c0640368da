#include "platform/os/memory_probe.h"

#include <sys/uio.h>
#include <unistd.h>

namespace platform::os {

bool memory_readable(const void* address, std::size_t length) {
  if (address == nullptr) return false;
  if (length == 0) return true;
  // The kernel copies the range for us and reports a fault instead of
  // delivering one.
  char buffer[256];
  auto* cursor = static_cast<const char*>(address);
  while (length > 0) {
    std::size_t chunk = length < sizeof buffer ? length : sizeof buffer;
    iovec local{buffer, chunk};
    iovec remote{const_cast<char*>(cursor), chunk};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(chunk)) return false;
    cursor += chunk;
    length -= chunk;
  }
  return true;
}

}  // namespace platform::os
