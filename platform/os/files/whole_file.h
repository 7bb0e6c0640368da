// A small file read whole in one call, as the setup tools read the files
// they show and edit.
#pragma once

#include <string>

namespace platform::os {

enum class WholeFileOpen {
  kRead,          // for reading only; the file must exist
  kEditOrCreate,  // for reading and writing, so that a file this process may
                  // not write is refused before any edit; made empty (0644
                  // less the creation mask) when missing; a regular file only
                  // (a pipe would never end, a device is no text: EINVAL)
};

struct WholeFile {
  std::string bytes;
  int open_error = 0;  // the errno of the open; 0 when the file was opened
  int read_error = 0;  // the errno of a read that failed
};

WholeFile read_whole_file(const std::string& path, WholeFileOpen how);

}  // namespace platform::os
