#include "platform/os/files/fresh_file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace platform::os {
namespace {

constexpr std::string_view kMarker = "~rewrite.";

std::string folder_part(const std::string& file) {
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string prefix_of(const std::string& file) {
  size_t slash = file.rfind('/');
  return "." + file.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kMarker);
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process id of a fresh file's name tail "<pid>.<n>"; 0 when
// the tail is not of that form.
pid_t writer_of(std::string_view tail) {
  size_t dot = tail.find('.');
  if (dot == std::string_view::npos || dot > 9 || !all_digits(tail.substr(0, dot)) ||
      !all_digits(tail.substr(dot + 1))) {
    return 0;
  }
  return static_cast<pid_t>(std::strtol(std::string(tail.substr(0, dot)).c_str(), nullptr, 10));
}

bool process_gone(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// A regular file whose lock no one holds (the process id alone could be a
// process of another namespace, or one that took a freed id).
bool unlocked_regular_file(int folder, const char* name) {
  int descriptor = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  bool free = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  close(descriptor);
  return free;
}

}  // namespace

std::string fresh_file_name(const std::string& file, unsigned serial) {
  return folder_part(file) + prefix_of(file) + std::to_string(getpid()) + "." + std::to_string(serial);
}

void remove_stale_fresh_files(const std::string& file) {
  std::string folder_name = folder_part(file);
  std::string prefix = prefix_of(file);
  DIR* folder = opendir(folder_name.empty() ? "." : folder_name.c_str());
  if (folder == nullptr) return;
  while (dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    pid_t writer = writer_of(name.substr(prefix.size()));
    if (writer > 0 && process_gone(writer) && unlocked_regular_file(dirfd(folder), entry->d_name)) {
      unlinkat(dirfd(folder), entry->d_name, 0);
    }
  }
  closedir(folder);
}

}  // namespace platform::os
