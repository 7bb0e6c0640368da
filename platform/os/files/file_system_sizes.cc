/*
 * Finds mounted file systems from the text of the mount table and measures one through statvfs, in
 * units of 1024 bytes.
 */
#include "platform/os/files/file_system_sizes.h"

#include <sys/statvfs.h>

#include <fstream>
#include <sstream>

namespace platform::os {

std::vector<std::string> local_file_system_folders() {
  std::vector<std::string> folders;
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream words(line);
    std::string source, folder;
    if ((words >> source >> folder) && source.rfind("/dev/", 0) == 0) folders.push_back(folder);
  }
  return folders;
}

std::optional<FileSystemSizes> file_system_sizes(const std::string& folder) {
  struct statvfs sizes;
  if (statvfs(folder.c_str(), &sizes) != 0) return std::nullopt;
  // The block counts are in units of this size: 1000 blocks of 4096 bytes give 4000. Dividing last
  // keeps a 512-byte unit from becoming zero.
  uint64_t unit = sizes.f_frsize;
  return FileSystemSizes{sizes.f_bfree * unit / 1024, sizes.f_bavail * unit / 1024, sizes.f_blocks * unit / 1024};
}

}  // namespace platform::os
