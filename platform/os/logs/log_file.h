// A text log written through to the disk: created afresh (replacing an older
// file of the same name), shared for reading and writing with others, every
// write reaching the file before it returns.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::os {

class LogFile {
 public:
  // Null when the file cannot be created (last_error() set).
  static std::unique_ptr<LogFile> create(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool write(std::string_view text);

 private:
  explicit LogFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

// The path of the running program's executable.
std::string executable_path();

}  // namespace platform::os
