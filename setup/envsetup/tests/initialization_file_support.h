// Files of the setup tests: written into a fresh folder, read back whole,
// and the message boxes the layer shows collected from COBPLAT_MSGBOX_FILE.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace envsetup_test {

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::u16string utf16(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// A folder for the file under test and a file that collects message boxes.
struct SetupFiles {
  testing_support::TempDir dir;
  std::string file = dir.file("QRVAN85.ZEV");
  std::string boxes = dir.file("boxes.txt");
  testing_support::ScopedEnv box_file{"COBPLAT_MSGBOX_FILE", boxes.c_str()};

  std::string shown() const { return read_bytes(boxes); }
};

}  // namespace envsetup_test
