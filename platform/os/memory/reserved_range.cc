/*
 * Wraps mmap, mprotect and munmap for address space that is reserved first, opened piece by piece
 * and unmapped at the end, with errno passed on through last_error when a call fails.
 */
#include "platform/os/memory/reserved_range.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/errors/system_error.h"
#include "platform/os/settings/settings.h"

namespace platform::os {

size_t page_size() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

void* reserve_range(size_t size) {
  // Without access rights any touch faults until the piece is committed, and MAP_NORESERVE asks
  // the kernel to set no swap space aside.
  void* range = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    set_last_error(static_cast<uint32_t>(errno));
    return nullptr;
  }
  return range;
}

bool commit_range(void* address, size_t size) {
  if (fault_injected("range_commit")) {
    set_last_error(ENOMEM);
    return false;
  }
  if (mprotect(address, size, PROT_READ | PROT_WRITE) != 0) {
    set_last_error(static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

bool release_range(void* address, size_t size) {
  if (munmap(address, size) != 0) {
    set_last_error(static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

}  // namespace platform::os
