// An input of the engine's fuzz targets as a debug information file:
// written to "FUZZ.qdi" in a folder of its own, both removed after it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/os/files/file.h"

namespace debugengine::fuzzing {

struct input_folder {
  char folder[40] = "/tmp/debug-engine-fuzz-XXXXXX";
  char file[56] = {};
  input_folder(const uint8_t* data, size_t size) {
    if (mkdtemp(folder) == nullptr) std::abort();
    std::snprintf(file, sizeof file, "%s/FUZZ.qdi", folder);
    platform::os::FileHandle handle = platform::os::file_open(
        file, platform::os::kAccessWrite, platform::os::kShareReadWrite, platform::os::Disposition::kCreateAlways);
    if (handle == platform::os::kInvalidFile) std::abort();
    uint32_t done = 0;
    if (!platform::os::file_truncate(handle, 0) ||
        (size != 0 && !platform::os::file_write(handle, data, static_cast<uint32_t>(size), &done)))
      std::abort();
    platform::os::file_close(handle);
  }
  input_folder(const input_folder&) = delete;
  input_folder& operator=(const input_folder&) = delete;
  ~input_folder() {
    unlink(file);
    rmdir(folder);
  }
};

}  // namespace debugengine::fuzzing
