// What a file is now (which file, its size and last change), so that a tool
// that read it can tell before it writes whether another program changed or
// replaced it meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::os {

struct FileVersion {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_seconds = 0;
  int64_t modified_nanoseconds = 0;
  bool operator==(const FileVersion&) const = default;
};

// Nothing when `path` names no file or cannot be looked at.
std::optional<FileVersion> file_version(const std::string& path);

}  // namespace platform::os
