// A log that runs append to: opened for this run alone (an exclusive lock
// that is not waited for), created readable by its owner only, and never
// written through a symbolic link or into anything but a regular file, so a
// name planted where the log will be cannot send privileged output into
// another file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::os {

class AppendedLog {
 public:
  // Not open (descriptor() -1) when the file cannot be created or opened,
  // is a link or no regular file, or another run holds it.
  explicit AppendedLog(const std::string& path);
  ~AppendedLog();
  AppendedLog(const AppendedLog&) = delete;
  AppendedLog& operator=(const AppendedLog&) = delete;

  bool is_open() const { return descriptor_ >= 0; }
  // The descriptor, for the callers that hand it on to append_to_log.
  int32_t descriptor() const { return descriptor_; }

 private:
  int32_t descriptor_ = -1;
};

// Appends all of `text` to an open log's descriptor; false when it could
// not (nothing is written when `descriptor` is negative).
bool append_to_log(int32_t descriptor, std::string_view text);

}  // namespace platform::os
