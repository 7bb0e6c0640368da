// The lines a peer (GnuCOBOL) printed for a script that a driver test
// plays again, kept in the source tree beside the script. The tree is
// found through the CMakeCache.txt of the build folder above the test
// program (the recdrivers tests run from a folder of their own).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/logs/log_file.h"

namespace recdrivers_testing {

inline std::string source_file(const std::string& relative) {
  for (auto folder = std::filesystem::path(platform::os::executable_path()).parent_path(); folder.has_relative_path();
       folder = folder.parent_path()) {
    std::ifstream cache(folder / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
      if (line.rfind(key, 0) == 0) return (std::filesystem::path(line.substr(key.size())) / relative).string();
    }
  }
  return relative;
}

inline std::vector<std::string> reference_lines(const std::string& relative) {
  std::vector<std::string> lines;
  std::ifstream in(source_file(relative));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace recdrivers_testing
