/*
 * Reads the process's auxv file entry by entry until the wanted type turns up.
 */
#include "platform/os/debuggee/debuggee_aux_vector.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

uint64_t debuggee_aux_value(uint32_t process_id, uint64_t type) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "auxv");
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  Elf64_auxv_t entry;
  uint64_t value = 0;
  // A short or failed read ends the search as AT_NULL does, and value is then still 0.
  while (::read(fd, &entry, sizeof entry) == static_cast<ssize_t>(sizeof entry) && entry.a_type != AT_NULL) {
    if (entry.a_type == type) {
      value = entry.a_un.a_val;
      break;
    }
  }
  ::close(fd);
  return value;
}

}  // namespace platform::os
