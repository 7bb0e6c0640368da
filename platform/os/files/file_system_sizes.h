// The local file systems and their sizes, in kilobytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {

// The folders where this process sees a local file system mounted (one
// whose source is a device), in the mount table's order.
std::vector<std::string> local_file_system_folders();

struct FileSystemSizes {
  uint64_t free_kb;   // free blocks
  uint64_t user_kb;   // free blocks an ordinary user may take
  uint64_t total_kb;
};
// Nothing when the file system holding `folder` cannot be measured.
std::optional<FileSystemSizes> file_system_sizes(const std::string& folder);

}  // namespace platform::os
