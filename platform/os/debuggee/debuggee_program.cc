#include "platform/os/debuggee/debuggee_program.h"

#include <unistd.h>

#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

bool debuggee_program_path(uint32_t process_id, char* path, std::size_t size) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "exe");
  ssize_t length = ::readlink(name, path, size - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return true;
}

}  // namespace platform::os
