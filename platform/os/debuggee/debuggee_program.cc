#include "platform/os/debuggee/debuggee_program.h"

#include <unistd.h>

#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

namespace {

// The target of one of the process's procfs links, cut to `size` bytes.
bool procfs_link(uint32_t process_id, const char* leaf, char* path, std::size_t size) {
  char name[64];
  procfs_path(name, sizeof name, process_id, leaf);
  ssize_t length = ::readlink(name, path, size - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return true;
}

}  // namespace

bool debuggee_program_path(uint32_t process_id, char* path, std::size_t size) {
  return procfs_link(process_id, "exe", path, size);
}

bool debuggee_current_directory(uint32_t process_id, char* path, std::size_t size) {
  return procfs_link(process_id, "cwd", path, size);
}

}  // namespace platform::os
