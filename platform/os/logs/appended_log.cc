#include "platform/os/logs/appended_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::os {

AppendedLog::AppendedLog(const std::string& path) {
  int descriptor =
      open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  struct stat status {};
  if (descriptor >= 0 &&
      (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flock(descriptor, LOCK_EX | LOCK_NB) != 0)) {
    close(descriptor);
    descriptor = -1;
  }
  descriptor_ = descriptor;
}

AppendedLog::~AppendedLog() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool append_to_log(int32_t descriptor, std::string_view text) {
  while (!text.empty()) {
    if (descriptor < 0) return false;
    ssize_t done = write(descriptor, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    text.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

}  // namespace platform::os
