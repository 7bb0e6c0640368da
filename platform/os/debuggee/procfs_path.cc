/*
 * Builds the name with a single snprintf: process 42 and leaf "status" give "/proc/42/status".
 */
#include "platform/os/debuggee/procfs_path.h"

#include <cstdio>

namespace platform::os {

void procfs_path(char* name, std::size_t size, uint32_t process_id, const char* leaf) {
  std::snprintf(name, size, "/proc/%u/%s", process_id, leaf);
}

}  // namespace platform::os
