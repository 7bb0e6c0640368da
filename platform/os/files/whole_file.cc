/*
 * Reads a file into memory in one call and keeps a failed open apart from a failed read in the
 * result. The opening helper leaves its reason in errno, which is copied before anything else can
 * change it.
 */
#include "platform/os/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::os {
namespace {

int open_file(const std::string& path, WholeFileOpen how) {
  if (how == WholeFileOpen::kRead) return open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  struct stat status {};
  if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
    close(descriptor);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  return descriptor;
}

}  // namespace

WholeFile read_whole_file(const std::string& path, WholeFileOpen how) {
  WholeFile file;
  int descriptor = open_file(path, how);
  if (descriptor < 0) {
    file.open_error = errno;
    return file;
  }
  char buffer[65536];
  for (;;) {
    ssize_t done = read(descriptor, buffer, sizeof buffer);
    if (done < 0 && errno == EINTR) continue;
    // Bytes read before the failure stay in the result, so only read_error tells that they are
    // incomplete.
    if (done < 0) file.read_error = errno;
    if (done <= 0) break;
    file.bytes.append(buffer, static_cast<size_t>(done));
  }
  close(descriptor);
  return file;
}

}  // namespace platform::os
