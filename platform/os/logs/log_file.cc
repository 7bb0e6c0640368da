#include "platform/os/logs/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/os/errors/system_error.h"
#include "platform/os/files/handle_numbers.h"

namespace platform::os {

std::unique_ptr<LogFile> LogFile::create(const std::string& path) {
  int descriptor =
      clear_of_standard_streams(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, 0644));
  if (descriptor < 0) return nullptr;
  return std::unique_ptr<LogFile>(new LogFile(descriptor));
}

LogFile::~LogFile() { close(descriptor_); }

bool LogFile::write(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(descriptor_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string executable_path() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace platform::os
