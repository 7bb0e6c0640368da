/*
 * Moves a descriptor numbered 0 to 2 to the lowest free number from 3 up.
 */
#include "platform/os/files/handle_numbers.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::os {

int clear_of_standard_streams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int flags = ::fcntl(fd, F_GETFD);
  const int moved = ::fcntl(fd, flags >= 0 && (flags & FD_CLOEXEC) ? F_DUPFD_CLOEXEC : F_DUPFD, STDERR_FILENO + 1);
  // close may change errno, so the duplication's error is kept across it.
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

}  // namespace platform::os
