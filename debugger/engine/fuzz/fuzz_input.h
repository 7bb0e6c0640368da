// An input of the engine's fuzz targets as a debug information file:
// written to "FUZZ.qdi" in a folder of its own, both removed after it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/files/file.h"
#include "testing/temp_dir.h"

namespace debugengine::fuzzing {

// In the temporary folder (the fuzz runner's own for its run).
struct input_folder {
  std::string made = testing_support::new_temp_folder("debug-engine-fuzz");
  char* folder = made.data();  // as the engine takes its search folders
  std::string file = made + "/FUZZ.qdi";
  input_folder(const uint8_t* data, size_t size) {
    if (made.empty()) std::abort();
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
    unlink(file.c_str());
    rmdir(made.c_str());
  }
};

}  // namespace debugengine::fuzzing
