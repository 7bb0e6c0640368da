// The whole content of a file as a string (empty when it cannot be read).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
