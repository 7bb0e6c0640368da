// Files of the build and source trees as a test program finds them at run
// time. Their paths are not compiled in: a test compiled in one clone of the
// tree then serves every other clone from the compiler cache. Test programs
// are built into <build folder>/bin, and the build folder's CMakeCache.txt
// names the source tree.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/logs/log_file.h"

namespace testing_support {

// The build folder of the running test program.
inline std::filesystem::path build_folder() {
  static const std::filesystem::path folder =
      std::filesystem::path(platform::os::executable_path()).parent_path().parent_path();
  return folder;
}

// A file of the build folder, named relative to it.
inline std::string built(const std::string& relative) { return (build_folder() / relative).string(); }

// A file of the source tree, named relative to its top.
inline std::string in_source(const std::string& relative) {
  static const std::filesystem::path top = [] {
    std::ifstream cache(build_folder() / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
      if (line.rfind(key, 0) == 0) return std::filesystem::path(line.substr(key.size()));
    }
    return std::filesystem::path();
  }();
  return (top / relative).string();
}

}  // namespace testing_support
