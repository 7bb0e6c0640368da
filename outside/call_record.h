// The record of calls a stand-in keeps for the tests: one "name(arguments);"
// per call, appended under a lock, read back whole.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace outside {

class CallRecord {
 public:
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(mutex_);
    text_ += line;
  }
  const char* text() const { return text_.c_str(); }
  void clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    text_.clear();
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

}  // namespace outside
