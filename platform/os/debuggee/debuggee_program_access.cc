/*
 * Copies memory to and from another process in one system call each, and takes a partial copy for
 * a failure.
 */
#include "platform/os/debuggee/debuggee_program_access.h"

#include <sys/uio.h>
#include <unistd.h>

namespace platform::os {

namespace {

bool one_page(uint64_t address, std::size_t size) {
  const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 6 bytes at 4090 end at 4095 and pass, while 7 end at 4096 and are
  // refused. Size 0 is ruled out first, since size - 1 would wrap.
  return size != 0 && address / page == (address + size - 1) / page;
}

}  // namespace

bool read_as_debuggee(uint32_t process_id, uint64_t address, void* into, std::size_t size) {
  iovec local{into, size};
  iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), size};
  return process_vm_readv(static_cast<pid_t>(process_id), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

bool write_as_debuggee(uint32_t process_id, uint64_t address, const void* from, std::size_t size) {
  if (!one_page(address, size)) return false;
  iovec local{const_cast<void*>(from), size};
  iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), size};
  return process_vm_writev(static_cast<pid_t>(process_id), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

}  // namespace platform::os
