/*
 * Answers each question with a single probe of the file system, so an answer holds only for the
 * moment it was asked.
 */
#include "platform/os/files/name_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

bool opens_for_reading(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

bool folder_listable(const std::string& folder) { return access(folder.c_str(), R_OK | X_OK) == 0; }

std::optional<FileKind> kind_without_links(const std::string& path) {
  struct stat status;
  // lstat reports on the link itself, so a link to a folder falls through to kOther.
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kDirectory;
  if (S_ISCHR(status.st_mode)) return FileKind::kCharacterDevice;
  return FileKind::kOther;
}

}  // namespace platform::os
