/*
 * Fills the five fields from one stat call, which follows symbolic links, so a link yields the
 * version of the file it leads to.
 */
#include "platform/os/files/file_version.h"

#include <sys/stat.h>

namespace platform::os {

std::optional<FileVersion> file_version(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileVersion{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                     static_cast<uint64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
                     static_cast<int64_t>(status.st_mtim.tv_nsec)};
}

}  // namespace platform::os
