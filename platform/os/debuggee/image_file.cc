/*
 * Wraps open and close for read-only descriptors that are not inherited across an exec.
 */
#include "platform/os/debuggee/image_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::os {

int open_image_file(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); }

void close_image_file(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace platform::os
