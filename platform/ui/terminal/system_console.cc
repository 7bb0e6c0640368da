/*
 * Wraps the process's standard descriptors in calls that return false and set the system error
 * from errno when reading, writing or opening the terminal fails. allocate_console fills closed
 * standard streams and remembers which, so that free_console closes only those.
 */
#include "platform/ui/terminal/system_console.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace platform::ui {
namespace {

std::mutex allocated_mutex;
std::vector<int> allocated_handles;

void record_errno() { platform::os::set_last_error(platform::os::windows_error_from_errno(errno)); }

}  // namespace

int standard_handle(StandardStream stream) {
  int handle = static_cast<int>(stream);
  // The enumerators equal the descriptor numbers, and F_GETFD fails on a closed one without
  // touching an open one.
  return fcntl(handle, F_GETFD) == -1 ? -1 : handle;
}

bool allocate_console() {
  std::lock_guard guard(allocated_mutex);
  for (int handle = 0; handle < 3; ++handle) {
    if (fcntl(handle, F_GETFD) != -1) continue;
    int terminal = open("/dev/tty", handle == 0 ? O_RDONLY : O_WRONLY);
    if (terminal < 0) {
      // Streams filled before the failure stay open and recorded until free_console.
      record_errno();
      return false;
    }
    // open takes the lowest free number, usually the wanted one; otherwise the terminal is copied
    // there and the spare closed.
    if (terminal != handle) {
      dup2(terminal, handle);
      close(terminal);
    }
    allocated_handles.push_back(handle);
  }
  return true;
}

void free_console() {
  std::lock_guard guard(allocated_mutex);
  for (int handle : allocated_handles) close(handle);
  allocated_handles.clear();
}

bool read_handle(int handle, void* buffer, uint32_t count, uint32_t* done) {
  for (;;) {
    ssize_t got = read(handle, buffer, count);
    // Zero bytes is success with `done` 0: the end of the input.
    if (got >= 0) {
      *done = static_cast<uint32_t>(got);
      return true;
    }
    if (errno != EINTR) {
      *done = 0;
      record_errno();
      return false;
    }
  }
}

bool write_handle(int handle, const void* data, uint32_t count) {
  auto* bytes = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t put = write(handle, bytes, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      record_errno();
      return false;
    }
    // write may take only part: after 4 of 10 bytes the loop goes on with the other 6.
    bytes += put;
    count -= static_cast<uint32_t>(put);
  }
  return true;
}

bool is_disk_file(int handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
}

// Widened to a signed type before negating: a count of 5 must give -5, not 4294967291.
bool move_back(int handle, uint32_t count) { return lseek(handle, -static_cast<off_t>(count), SEEK_CUR) != -1; }

bool is_terminal(int handle) { return isatty(handle) == 1; }

}  // namespace platform::ui
